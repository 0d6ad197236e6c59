// The data folder dialog's rules: which volumes are offered, their names, and the chosen folder.
#include "core/options/datafolder.h"

#include <QTest>

using namespace nibnib;

// Declaring the metatype lets Volume be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(nibnib::Volume)

namespace {

// Only the root, type and name are set here; rows change valid, ready or readOnly afterwards when
// a case needs it.
Volume volume(const char* root, const char* type, const char* name = "")
{
    Volume v;
    v.rootPath = QString::fromUtf8(root);
    v.fileSystemType = type;
    v.name = QString::fromUtf8(name);
    return v;
}

} // namespace

class DataFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offeredVolumes_data()
    {
        QTest::addColumn<Volume>("volume");
        QTest::addColumn<bool>("offered");
        // Ordinary disks, removable sticks, network shares and FUSE mounts are offered, whatever
        // their file system type.
        QTest::newRow("system disk") << volume("/", "ext4") << true;
        QTest::newRow("system disk in a container") << volume("/", "overlay") << true;
        QTest::newRow("home partition") << volume("/home", "btrfs") << true;
        QTest::newRow("usb stick") << volume("/media/pupil/USB", "vfat", "USB") << true;
        QTest::newRow("usb stick under /run/media") << volume("/run/media/pupil/USB", "exfat") << true;
        QTest::newRow("school share (cifs)") << volume("/mnt/class", "cifs") << true;
        QTest::newRow("school share (nfs)") << volume("/srv/records", "nfs4") << true;
        QTest::newRow("sshfs") << volume("/home/teacher/share", "fuse.sshfs") << true;
        QTest::newRow("windows drive") << volume("C:/", "NTFS", "Windows") << true;
        // Pseudo and memory-only file systems are refused.
        QTest::newRow("proc") << volume("/proc", "proc") << false;
        QTest::newRow("sysfs") << volume("/sys", "sysfs") << false;
        QTest::newRow("cgroup") << volume("/sys/fs/cgroup/cpu", "cgroup") << false;
        QTest::newRow("devices") << volume("/dev", "devtmpfs") << false;
        QTest::newRow("shared memory") << volume("/dev/shm", "tmpfs") << false;
        QTest::newRow("memory-only /tmp") << volume("/tmp", "tmpfs") << false;
        // The runtime folder is refused despite being ext4, and the boot partition despite being
        // vfat. The mount path decides these cases as well as the type.
        QTest::newRow("runtime folder") << volume("/run/user/1000", "ext4") << false;
        QTest::newRow("snap image") << volume("/snap/core/1", "squashfs") << false;
        QTest::newRow("boot partition") << volume("/boot/efi", "vfat") << false;

        Volume notReady = volume("/media/pupil/CARD", "vfat");
        notReady.ready = false;
        // A volume that is not ready, no longer valid or read-only is refused, and so is one
        // without a root path.
        QTest::newRow("card reader without a card") << notReady << false;
        Volume invalid = volume("/media/gone", "vfat");
        invalid.valid = false;
        QTest::newRow("vanished") << invalid << false;
        Volume cdrom = volume("/media/cdrom", "iso9660");
        cdrom.readOnly = true;
        QTest::newRow("read-only disc") << cdrom << false;
        QTest::newRow("no root") << volume("", "ext4") << false;
    }
    void offeredVolumes()
    {
        QFETCH(Volume, volume);
        QFETCH(bool, offered);
        QCOMPARE(DataFolder::isDataVolume(volume), offered);
    }

    void volumesComeSystemRootFirstAndOnce()
    {
        const QList<Volume> mounted = {volume("/media/pupil/USB", "vfat"),
                                       volume("/proc", "proc"),
                                       volume("/home", "ext4"),
                                       volume("/", "ext4"),
                                       volume("/home", "ext4"),
                                       volume("/mnt/class", "cifs")};
        QStringList roots;
        for (const Volume& v : DataFolder::dataVolumes(mounted))
            roots.append(v.rootPath);
        // The expected order is "/" first, then the others in ascending path order. /home appears
        // once and /proc is dropped, even though the stick came first in the mount list.
        QCOMPARE(roots, QStringList({QStringLiteral("/"), QStringLiteral("/home"),
                                     QStringLiteral("/media/pupil/USB"), QStringLiteral("/mnt/class")}));
    }

    // Whatever the mount table names, the list offers the system root and the volume that holds
    // the data folder (in a chroot or a container the table may name neither).
    void driveVolumes_data()
    {
        QTest::addColumn<QList<Volume>>("mounted");
        QTest::addColumn<Volume>("holder");
        QTest::addColumn<QStringList>("roots");
        // A default Volume marked invalid stands for a data folder whose volume is unknown.
        Volume unknown;
        unknown.valid = false;
        Volume readOnlyRoot = volume("/", "ext4", "system");
        readOnlyRoot.readOnly = true;
        // Even an empty mount list yields the system root.
        QTest::newRow("nothing named") << QList<Volume>{} << unknown << QStringList{u"/"_qs};
        QTest::newRow("only pseudo file systems")
            << QList<Volume>{volume("/proc", "proc"), volume("/dev", "devtmpfs")} << unknown
            << QStringList{u"/"_qs};
        QTest::newRow("the holder alone")
            << QList<Volume>{} << volume("/srv/class", "ext4") << QStringList{u"/"_qs, u"/srv/class"_qs};
        // The volume holding the data folder is listed even when it is memory-only, which
        // isDataVolume alone would refuse.
        QTest::newRow("a memory-only holder") << QList<Volume>{volume("/", "ext4"), volume("/tmp", "tmpfs")}
                                              << volume("/tmp", "tmpfs") << QStringList{u"/"_qs, u"/tmp"_qs};
        // A holder given as "/home/" matches the listed "/home" despite the trailing separator, so
        // it is not added twice.
        QTest::newRow("holder listed already")
            << QList<Volume>{volume("/", "ext4"), volume("/home", "ext4")} << volume("/home/", "ext4")
            << QStringList{u"/"_qs, u"/home"_qs};
        // The root stays in the list although it is read-only.
        QTest::newRow("read-only root") << QList<Volume>{readOnlyRoot, volume("/home", "ext4")} << unknown
                                        << QStringList{u"/"_qs, u"/home"_qs};
    }
    void driveVolumes()
    {
        QFETCH(QList<Volume>, mounted);
        QFETCH(Volume, holder);
        QFETCH(QStringList, roots);
        QStringList offered;
        for (const Volume& v : DataFolder::driveVolumes(mounted, holder))
            offered.append(v.rootPath);
        QCOMPARE(offered, roots);
    }

    void driveText_data()
    {
        QTest::addColumn<Volume>("volume");
        QTest::addColumn<QString>("text");
        // With no name, or a name equal to the root, the text is just the root. Otherwise the name
        // follows in square brackets.
        QTest::newRow("root without a name") << volume("/", "ext4") << QStringLiteral("/");
        QTest::newRow("name same as root") << volume("/home", "ext4", "/home") << QStringLiteral("/home");
        QTest::newRow("labelled stick") << volume("/media/pupil/USB", "vfat", "ＵＳＢ　メモリ")
                                        << QStringLiteral("/media/pupil/USB [ＵＳＢ　メモリ]");
    }
    void driveText()
    {
        QFETCH(Volume, volume);
        QFETCH(QString, text);
        QCOMPARE(DataFolder::driveText(volume), text);
    }

    void chosenFolder_data()
    {
        QTest::addColumn<QString>("folderListPath");
        QTest::addColumn<QString>("chosen");
        // Trailing separators are removed, except that the bare system root stays "/".
        QTest::newRow("system root stays /") << "/"
                                             << "/";
        QTest::newRow("folder") << "/home/teacher/records"
                                << "/home/teacher/records";
        QTest::newRow("folder with separator") << "/home/teacher/records/"
                                               << "/home/teacher/records";
        QTest::newRow("volume root with separator") << "/media/pupil/USB/"
                                                    << "/media/pupil/USB";
        // A drive root loses its separator and becomes "C:".
        QTest::newRow("drive root") << "C:/"
                                    << "C:";
#ifdef Q_OS_WIN
        // On Windows, backslashes are turned into forward slashes before the trailing one is
        // dropped.
        QTest::newRow("drive root, backslash") << "C:\\"
                                               << "C:";
        QTest::newRow("drive folder, backslashes") << "D:\\クラス\\記録\\"
                                                   << "D:/クラス/記録";
#endif
    }
    void chosenFolder()
    {
        QFETCH(QString, folderListPath);
        QFETCH(QString, chosen);
        QCOMPARE(DataFolder::chosenFolder(folderListPath), chosen);
    }

    void volumeHoldingAFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root");
        QTest::newRow("on the system disk") << "/tmp/class"
                                            << "/";
        QTest::newRow("the stick itself") << "/media/pupil/USB"
                                          << "/media/pupil/USB";
        QTest::newRow("on the stick") << "/media/pupil/USB/records"
                                      << "/media/pupil/USB";
        // The holding volume must match whole path components, so "/media/pupil/USB2" falls back
        // to "/" rather than matching the stick.
        QTest::newRow("a sibling with a longer name") << "/media/pupil/USB2/records"
                                                      << "/";
        // When no root matches, not even "/", the result is an empty string.
        QTest::newRow("not a path of this system") << "C:/records"
                                                   << "";
    }
    void volumeHoldingAFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, root);
        const QList<Volume> volumes = {volume("/", "ext4"), volume("/media/pupil/USB", "vfat")};
        QCOMPARE(DataFolder::volumeRootFor(volumes, path), root);
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "datafoldertest.moc"
