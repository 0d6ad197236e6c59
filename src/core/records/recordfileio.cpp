#include "core/records/recordfileio.h"
#include "core/records/davfile.h"
#include "core/records/folderaccess.h"
#include "core/records/recordfileio_p.h"
#include "core/records/remotefolder.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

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

// Writes the open file in place; when that fails, puts the old contents back.
bool writeOpenFileInPlace(QFile& file, const QByteArray& bytes)
{
    if (!file.seek(0))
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

// The folder refuses a temporary file or the rename, but the record file itself may be
// writable (a shared folder where pupils may change files but not create them).
bool writeInPlace(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isWritable())
        return false;
    QFile file(path);
    // Unbuffered, so that nothing of a failed write lingers to be written with the old bytes.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        return false;
    return writeOpenFileInPlace(file, bytes);
}

} // namespace

void setAtomicReplaceForTest(AtomicReplaceFunction function)
{
    g_atomicReplace = function ? function : &replaceWithSaveFile;
}

bool atomicReplaceSetForTest()
{
    return g_atomicReplace != &replaceWithSaveFile;
}

bool atomicReplaceRefusing(const QString&, const QByteArray&)
{
    return false;
}

RecordFileBytes readRecordFile(const QString& path, qint64 maxBytes)
{
    if (isRemoteFolder(path))
        return readRemoteFile(path, maxBytes);
    RecordFileBytes result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = ReadStatus::Missing;
        return result;
    }
    QFile file(path);
    result.tooLarge = info.isFile() && info.size() > maxBytes;
    if (!info.isFile() || result.tooLarge || !file.open(QIODevice::ReadOnly)) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    return readOpenRecordFile(file, maxBytes);
}

RecordFileBytes readOpenRecordFile(QFile& file, qint64 maxBytes)
{
    RecordFileBytes result;
    result.tooLarge = file.size() > maxBytes;
    if (result.tooLarge || !file.seek(0)) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    // The size may have grown since it was looked at.
    result.bytes = file.read(maxBytes + 1);
    result.tooLarge = result.bytes.size() > maxBytes;
    // Text in a form that cannot be read whole (UTF-16 cut short, say) is not taken apart into
    // lines: read as CP932 it would give blank names, and a save would write CP932 into it.
    const bool read =
        !result.tooLarge && file.error() == QFileDevice::NoError && !unreadableRecordText(result.bytes);
    result.status = read ? ReadStatus::Ok : ReadStatus::Unreadable;
    if (result.status != ReadStatus::Ok)
        result.bytes.clear();
    return result;
}

bool writeRecordFile(const QString& path, const QByteArray& bytes)
{
    // A file on a server is written only under its lock (RecordFileGuard).
    if (isRemoteFolder(path))
        return false;
    if (!g_atomicReplace(path, bytes) && !writeInPlace(path, bytes))
        return false;
    // A new file gets this account's default access: the other accounts that may write the
    // folder must be able to write the file too.
    shareWithFolder(path);
    return true;
}

bool writeRecordFile(const QString& path, const QByteArray& bytes, QFile& inPlace)
{
    if (!g_atomicReplace(path, bytes) && !writeOpenFileInPlace(inPlace, bytes))
        return false;
    shareWithFolder(path);
    return true;
}

bool createRecordFile(const QString& path, const QByteArray& bytes)
{
    if (isRemoteFolder(path))
        return createRemoteFile(path, bytes);
    // Written whole beside it first, then given its name, which a rename refuses to take from a
    // file made there meanwhile.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther) ||
        file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size())
        return false;
    file.close();
    if (!QFile::rename(file.fileName(), path))
        return false;
    file.setAutoRemove(false);
    shareWithFolder(path);
    return true;
}

} // namespace nibnib
