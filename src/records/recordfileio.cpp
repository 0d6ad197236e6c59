#include "recordfileio.h"
#include "folderaccess.h"
#include "recordfileio_p.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>

namespace nibnib {

namespace {

bool replaceWithSaveFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A write cut short (disk full, quota) is not always reported as an error: the size of the
    // temporary file tells, before it replaces the old file.
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

AtomicReplaceFunction g_atomicReplace = &replaceWithSaveFile;

bool writeAll(QFile& file, const QByteArray& bytes)
{
    if (!file.seek(0))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    if (!file.flush() || !file.resize(bytes.size()))
        return false;
    // Read back: a write cut short must not count as written.
    return file.seek(0) && file.readAll() == bytes;
}

// The folder refuses a temporary file or the rename, but the record file itself may be
// writable (a shared folder where pupils may change files but not create them). Writes in
// place; when that fails, puts the old contents back.
bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isWritable())
        return false;
    QFile file(path);
    // Unbuffered, so that nothing of a failed write lingers to be written with the old bytes.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (writeAll(file, bytes))
        return true;
    file.unsetError();
    writeAll(file, old);
    return false;
}

// Characters a Linux input method gives where the CP932 table has a twin of its own.
constexpr std::pair<char16_t, char16_t> Cp932Twins[] = {
    {u'\u301C', u'\uFF5E'}, // WAVE DASH → FULLWIDTH TILDE
    {u'\u2212', u'\uFF0D'}, // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    {u'\u2016', u'\u2225'}, // DOUBLE VERTICAL LINE → PARALLEL TO
    {u'\u00A2', u'\uFFE0'}, // CENT SIGN → FULLWIDTH CENT SIGN
    {u'\u00A3', u'\uFFE1'}, // POUND SIGN → FULLWIDTH POUND SIGN
    {u'\u00AC', u'\uFFE2'}, // NOT SIGN → FULLWIDTH NOT SIGN
};

QByteArray encodeRaw(const QString& text, bool* ok)
{
    QStringEncoder encoder("Shift_JIS");
    QByteArray bytes = encoder.encode(text);
    bool good = encoder.isValid() && !encoder.hasError();
    // Guard against a converter's one-way fallbacks (¥ written as \ and the like): only what
    // comes back unchanged is really held.
    if (good) {
        QStringDecoder decoder("Shift_JIS");
        const QString back = decoder.decode(bytes);
        good = !decoder.hasError() && back == text;
    }
    if (ok)
        *ok = good;
    return bytes;
}

} // namespace

void setAtomicReplaceForTest(AtomicReplaceFunction function)
{
    g_atomicReplace = function ? function : &replaceWithSaveFile;
}

bool atomicReplaceRefusing(const QString&, const QByteArray&)
{
    return false;
}

RecordFileBytes readRecordFile(const QString& path)
{
    RecordFileBytes result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = ReadStatus::Missing;
        return result;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    result.bytes = file.readAll();
    result.status = file.error() == QFileDevice::NoError ? ReadStatus::Ok : ReadStatus::Unreadable;
    if (result.status != ReadStatus::Ok)
        result.bytes.clear();
    return result;
}

bool writeRecordFile(const QString& path, const QByteArray& bytes)
{
    if (!g_atomicReplace(path, bytes) && !writeInPlace(path, bytes))
        return false;
    // A new file gets this account's default access: the other accounts that may write the
    // folder must be able to write the file too.
    shareWithFolder(path);
    return true;
}

QString toCp932Twins(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        for (const auto& [from, to] : Cp932Twins) {
            if (c.unicode() == from) {
                c = QChar(to);
                break;
            }
        }
    }
    return out;
}

QString decodeCp932(const QByteArray& bytes)
{
    QStringDecoder decoder("Shift_JIS");
    return decoder.decode(bytes);
}

QByteArray encodeCp932(const QString& text, bool* ok)
{
    return encodeRaw(toCp932Twins(text), ok);
}

bool cp932CanHold(const QString& text)
{
    bool ok = false;
    encodeCp932(text, &ok);
    return ok;
}

} // namespace nibnib
