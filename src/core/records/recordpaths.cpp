#include "recordpaths.h"

#include <QDir>
#include <QFileInfo>

namespace nibnib {

QString recordFilePath(const QString& directory, const QString& fileName)
{
    QString name = fileName;
    while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    QString dir = directory;
    // A drive root kept as letter and colon ("C:") means the root itself, not the drive's
    // current folder.
    if (dir.size() == 2 && dir.at(1) == QLatin1Char(':'))
        dir += QLatin1Char('/');
    return QDir::toNativeSeparators(QDir(dir).filePath(name));
}

bool FileExists(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace nibnib
