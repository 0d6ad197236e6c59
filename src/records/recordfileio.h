#pragma once
// Reading and rewriting a record file safely in a folder that a whole class may share: every
// read-merge-write runs under a lock file beside the record file, and every rewrite replaces the
// file as a whole (a crash leaves the old or the new file, never a torn one).

#include <QByteArray>
#include <QString>

#include "recordfilelock.h"

namespace nibnib {

enum class ReadStatus
{
    Ok,
    Missing,
    Unreadable
};

struct RecordFileBytes
{
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
};

RecordFileBytes readRecordFile(const QString& path);

// Replaces the file's contents atomically (a temporary file beside it, then a rename). Where the
// folder refuses that, falls back to a direct write under the lock. False when nothing could be
// written; the old contents are then still in place.
bool writeRecordFile(const QString& path, const QByteArray& bytes);

// CP932 text as the record files hold it. Characters that an input method produces but CP932
// lacks are written as their CP932 twins (〜 as ～, − as －, ...).
QString decodeCp932(const QByteArray& bytes);
// The text with those twins put in, as it will read back from the file.
QString toCp932Twins(const QString& text);
QByteArray encodeCp932(const QString& text, bool* ok = nullptr);
bool cp932CanHold(const QString& text);

} // namespace nibnib
