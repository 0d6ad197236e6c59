#include "core/records/folderaccess.h"

#include <QFile>
#include <QFileInfo>

namespace nibnib {

void shareWithFolder(const QString& path)
{
    const QFileInfo file(path);
    // The "User" flags tell what this account may do; only the file's own bits are compared.
    const QFileDevice::Permissions now =
        file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    if (!file.isFile() || !(now & QFileDevice::WriteOwner))
        return;
    constexpr QFileDevice::Permissions Shared =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QFileDevice::Permissions wanted = now | (QFileInfo(file.absolutePath()).permissions() & Shared);
    if (wanted != now)
        QFile::setPermissions(path, wanted);
}

} // namespace nibnib
