#pragma once
// Reading and rewriting a record file safely in a folder that a whole class may share: every
// read-merge-write runs under the file's locks (recordfileguard.h), and every rewrite replaces the
// file as a whole where the folder allows (a crash leaves the old or the new file, never a torn
// one).

#include "core/records/cp932.h"

#include <QByteArray>
#include <QString>

#include "core/records/recordfilelock.h"

class QFile;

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
    // Unreadable because the file is larger than the bound it was read with.
    bool tooLarge = false;
    // Unreadable because the folder's server could not be reached or refused the reading.
    bool unreachable = false;
};

// No record file of a class comes near this size (a hundred pupils take a few kilobytes).
inline constexpr qint64 RecordFileMaxBytes = 1024 * 1024;

// The file's bytes. A file larger than maxBytes is Unreadable, and is never read whole: its size
// is looked at first, and no more than maxBytes + 1 bytes are read from it. So is a file marked as
// UTF-16 that is not whole UTF-16 text (see unreadableRecordText).
RecordFileBytes readRecordFile(const QString& path, qint64 maxBytes = RecordFileMaxBytes);
// The same for a file that is open for reading already (from its start, whatever its position).
RecordFileBytes readOpenRecordFile(QFile& file, qint64 maxBytes = RecordFileMaxBytes);

// Replaces the file's contents atomically (a temporary file beside it, then a rename). Where the
// folder refuses that, falls back to a direct write under the lock. False when nothing could be
// written; the old contents are then still in place.
bool writeRecordFile(const QString& path, const QByteArray& bytes);
// The same, writing in place through `inPlace`, the file at path open for reading and writing.
bool writeRecordFile(const QString& path, const QByteArray& bytes, QFile& inPlace);

// Makes the file with these contents, whole, unless a file of that name is there already (also
// one made by another program a moment before). False when it is there or cannot be made.
bool createRecordFile(const QString& path, const QByteArray& bytes);

} // namespace nibnib
