/*
 * Filters and orders the volumes the platform reports for the data folder dialog, and maps folder
 * paths onto them. isDataVolume judges each volume; dataVolumes keeps the passing ones once per
 * root with "/" first; driveVolumes adds the system root and the holder when they are missing.
 * chosenFolder normalises paths so roots compare alike, and volumeRootFor picks the longest
 * matching root.
 */
#include "core/options/datafolder.h"

#include <algorithm>
#include <QDir>

namespace nibnib::DataFolder {
namespace {

// File systems that exist only in memory or only for the system itself.
constexpr const char* PseudoFileSystems[] = {
    "proc",    "sysfs",      "devtmpfs", "devpts",   "tmpfs",       "ramfs",      "cgroup",
    "cgroup2", "securityfs", "pstore",   "debugfs",  "tracefs",     "configfs",   "fusectl",
    "mqueue",  "hugetlbfs",  "bpf",      "autofs",   "binfmt_misc", "efivarfs",   "rpc_pipefs",
    "nsfs",    "selinuxfs",  "rootfs",   "squashfs", "fuse.portal", "fuse.lxcfs",
};

constexpr Qt::CaseSensitivity PathCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// Places where the system keeps its own mounts. Removable media that a desktop mounts under
// /run/media stay offered.
constexpr const char* SystemMountPlaces[] = {"/proc",    "/sys",      "/dev",  "/run",
                                             "/var/run", "/var/lock", "/snap", "/boot"};

bool isUnder(const QString& path, const QString& folder)
{
    // The separator check keeps "/run/mediax" from counting as under "/run/media".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString withoutTrailingSeparators(QString path)
{
    // Stops at one character so "/" stays "/"; "/media/usb//" becomes "/media/usb".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

bool isDataVolume(const Volume& volume)
{
    if (!volume.valid || !volume.ready || volume.readOnly || volume.rootPath.isEmpty())
        return false;
    const QString root = withoutTrailingSeparators(QDir::fromNativeSeparators(volume.rootPath));
    if (root == QLatin1String("/"))
        return true; // the system's own disk, whatever it is made of
    const QByteArray type = volume.fileSystemType.toLower();
    for (const char* pseudo : PseudoFileSystems) {
        if (type == pseudo)
            return false;
    }
    // Checked before the system places because /run/media lies under /run, which would otherwise
    // reject it.
    if (isUnder(root, QStringLiteral("/run/media")))
        return true;
    for (const char* place : SystemMountPlaces) {
        if (isUnder(root, QLatin1String(place)))
            return false;
    }
    return true;
}

QList<Volume> dataVolumes(const QList<Volume>& mounted)
{
    QList<Volume> volumes;
    for (const Volume& volume : mounted) {
        if (!isDataVolume(volume))
            continue;
        // Duplicates are judged on root paths in Qt's separator form, case included; the first in
        // mounted order stays.
        const bool known = std::any_of(volumes.cbegin(), volumes.cend(), [&](const Volume& v) {
            return QDir::fromNativeSeparators(v.rootPath) == QDir::fromNativeSeparators(volume.rootPath);
        });
        if (!known)
            volumes.append(volume);
    }
    // Stable: "/" first, then roots compared without case, e.g. "/", "/home", "/media/USB".
    std::stable_sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
        const bool aRoot = a.rootPath == QLatin1String("/");
        const bool bRoot = b.rootPath == QLatin1String("/");
        if (aRoot != bRoot)
            return aRoot;
        return a.rootPath.compare(b.rootPath, Qt::CaseInsensitive) < 0;
    });
    return volumes;
}

QList<Volume> driveVolumes(const QList<Volume>& mounted, const Volume& holder)
{
    QList<Volume> volumes = dataVolumes(mounted);
    auto listed = [&volumes](const QString& root) {
        return std::any_of(volumes.cbegin(), volumes.cend(), [&](const Volume& v) {
            // Compared through chosenFolder, so a trailing separator ("C:/" against "C:") does not
            // make a listed root look missing.
            return chosenFolder(v.rootPath).compare(chosenFolder(root), PathCase) == 0;
        });
    };
    const QString systemRoot = QDir::rootPath();
    if (!listed(systemRoot)) {
        // As the mount table names it (a read-only root is left out of the data volumes), or
        // bare where it names none.
        const auto named = std::find_if(mounted.cbegin(), mounted.cend(), [&](const Volume& v) {
            return chosenFolder(v.rootPath).compare(chosenFolder(systemRoot), PathCase) == 0;
        });
        // A mount-table entry keeps its label and type; only its root path is replaced by Qt's
        // root path.
        Volume root = named != mounted.cend() ? *named : Volume{};
        root.rootPath = systemRoot;
        volumes.prepend(root);
    }
    // The holder goes last, after the sorted volumes, and only when no listed root matches it.
    if (holder.valid && !holder.rootPath.isEmpty() && !listed(holder.rootPath))
        volumes.append(holder);
    return volumes;
}

QString driveText(const Volume& volume)
{
    const QString root = QDir::toNativeSeparators(volume.rootPath);
    // A label equal to the root path adds nothing, so it is left out.
    if (volume.name.isEmpty() || volume.name == volume.rootPath)
        return root;
    return root + QStringLiteral(" [") + volume.name + QLatin1Char(']');
}

QString chosenFolder(const QString& folderPath)
{
    // Qt's own form: "/" separators ("\\" is one only where the platform says so).
    return withoutTrailingSeparators(QDir::fromNativeSeparators(folderPath));
}

QString volumeRootFor(const QList<Volume>& volumes, const QString& path)
{
    const QString target = chosenFolder(path);
    QString best;
    for (const Volume& volume : volumes) {
        const QString root = chosenFolder(volume.rootPath);
        // "/" holds every absolute path; any other root must equal the target or be followed by a
        // separator in it, so "/media/usb2" is not under "/media/usb".
        const bool holds =
            root == QLatin1String("/")
                ? target.startsWith(QLatin1Char('/'))
                : target.compare(root, PathCase) == 0 || target.startsWith(root + QLatin1Char('/'), PathCase);
        // Longest root wins: with "/" and "/media/usb", "/media/usb/rec" maps to "/media/usb". An
        // empty best has size 0, so any holding root beats it.
        if (holds && root.size() > chosenFolder(best).size())
            best = volume.rootPath;
    }
    return best;
}

} // namespace nibnib::DataFolder
