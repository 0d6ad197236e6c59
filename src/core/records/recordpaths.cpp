#include "core/records/recordpaths.h"

#include "core/records/davfile.h"
#include "core/records/remotefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace nibnib {

QString menuFileName()
{
    return QStringLiteral("Nibnib.ini");
}

QString streakFileName()
{
    return QStringLiteral("Nibnib.dat");
}

QString answerLogFileName()
{
    return QStringLiteral("Nibnib-answers.csv");
}

QString answersFolderName()
{
    return QStringLiteral("answers");
}

QString recordFilePath(const QString& folder, const QString& fileName)
{
    if (isRemoteFolder(folder))
        return remoteFilePath(folder, fileName);
    // Leading slashes and backslashes are stripped so the name is joined under the folder rather
    // than read as a path from a root: "\Nibnib.ini" in "D:/class" gives "D:\class\Nibnib.ini".
    QString name = fileName;
    while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    QString dir = folder;
    // "C:" alone is the drive's current folder to the system, never its root.
    if (dir.size() == 2 && dir.at(1) == QLatin1Char(':'))
        dir += QLatin1Char('/');
    return QDir::toNativeSeparators(QDir(dir).filePath(name));
}

QString shownPath(const QString& path)
{
    if (isRemoteFolder(path))
        return QUrl(path).toDisplayString(QUrl::RemovePassword);
    return QDir::toNativeSeparators(path);
}

bool isVisibleFile(const QString& path)
{
    // A path that is empty or holds a NUL character is refused before the file system or server is
    // asked.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    if (isRemoteFolder(path))
        return remoteFileState(path) == RemoteFileState::File;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

bool recordFolderExists(const QString& folder)
{
    return recordFolderState(folder) == RecordFolderState::There;
}

RecordFolderState recordFolderState(const QString& folder)
{
    if (!isRemoteFolder(folder))
        return QFileInfo(folder).isDir() ? RecordFolderState::There : RecordFolderState::Missing;
    // Unreachable, and any listing outcome not named below, falls through to Unreachable.
    switch (listRemoteFolder(folder, nullptr)) {
    case RemoteListing::Ok:
        return RecordFolderState::There;
    case RemoteListing::Missing:
        return RecordFolderState::Missing;
    case RemoteListing::Refused:
        return RecordFolderState::Refused;
    case RemoteListing::Unreachable:
        break;
    }
    return RecordFolderState::Unreachable;
}

bool recordFileExists(const QString& path)
{
    if (isRemoteFolder(path))
        return remoteFileState(path) == RemoteFileState::File;
    // Unlike isVisibleFile, a folder or a hidden file counts as being there.
    return QFileInfo::exists(path);
}

} // namespace nibnib
