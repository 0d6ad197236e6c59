#pragma once
// The data folder dialog's rules: which mounted volumes it offers as "drives", how a volume is
// named in the drive list, and how a folder chosen in the folder list becomes the data folder.

#include <QByteArray>
#include <QList>
#include <QString>

namespace nibnib {

// A mounted volume as the platform reports it (QStorageInfo).
struct Volume
{
    QString rootPath; // "/", "/media/pupil/USB", "C:/"
    QString name;     // the volume's label; may be empty
    QByteArray fileSystemType;
    bool valid = true;
    bool ready = true;
    bool readOnly = false;
};

namespace DataFolder {

// True for a volume that can hold the record files: a real disk, a removable medium or a network
// share; false for the system's own pseudo file systems, memory-only ones and read-only media.
bool isDataVolume(const Volume& volume);

// The volumes the drive list offers, in order: the system root first, then by root path; each root
// once.
QList<Volume> dataVolumes(const QList<Volume>& mounted);

// The drive list's volumes: the data volumes, and always the system root ("/") and the volume
// that holds the data folder (`holder`; not valid where the platform names no volume that holds
// it, as in a chroot or a container whose mount table lists none): the dialog can always show
// where the records are now, and offer a place to go.
QList<Volume> driveVolumes(const QList<Volume>& mounted, const Volume& holder);

// The drive list's text of a volume: its root path in the platform's form, and its label in
// brackets when it has one ("/media/pupil/USB [USB]", "C:\ [Windows]").
QString driveText(const Volume& volume);

// The folder list's path as the data folder: a volume root loses its trailing separator ("C:/"
// becomes "C:", "/media/usb/" becomes "/media/usb"), except the system root "/", which would
// otherwise become empty (and an empty data folder would mean the current folder).
QString chosenFolder(const QString& folderPath);

// The root of the volume in the list that holds path (the longest root that is path or one of its
// parents); empty when none does.
QString volumeRootFor(const QList<Volume>& volumes, const QString& path);

} // namespace DataFolder
} // namespace nibnib
