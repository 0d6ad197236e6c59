#pragma once
// What this device holds that the data folder has not taken yet: a pupil's record whose save
// failed (a server that did not answer, a network drive gone, a lock never had), a champion not
// written. Kept in a small file in the user's application data folder, so that
// a program closed during an outage loses nothing: the next program that uses the same folder sends
// them by the same rules as ever (merged by name, a best run never lowered, the champion compared
// with the file at the moment of writing).
//
// A folder is known by its address without a password (a password is never written here).

#include "core/records/pupilrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace nibnib {

struct PendingPupil
{
    PupilRecord record;
    bool menuScored = false; // the menu was scored here and is to replace the file's
};

struct PendingChampion
{
    QString name;
    qint16 run = 0;
};

class DeviceJournal
{
public:
    // The journal at this path; an empty path keeps nothing (nowhere to keep it).
    explicit DeviceJournal(QString path);
    // This user's journal on this device (the application data folder).
    static DeviceJournal& ofThisDevice();

    // The pupil's record is to be stored: kept with what was kept of the same pupil (the better
    // best run; the menu scored last). False when it could not be kept.
    bool keepPupil(const QString& folder, const PendingPupil& pupil);
    // The pupil's record is in the folder now.
    void forgetPupil(const QString& folder, const QString& name);
    QList<PendingPupil> pupils(const QString& folder) const;

    // A champion to compare with the streak file; the better of two for one folder is kept.
    bool keepChampion(const QString& folder, const PendingChampion& champion);
    void forgetChampion(const QString& folder);
    QList<PendingChampion> champions(const QString& folder) const;

    // The folder's menu record file as last read, for a start while the folder cannot be reached:
    // the class's names, and the rows the pupils sign in to.
    void keepCopy(const QString& folder, const QByteArray& menuFile);
    QByteArray copy(const QString& folder) const;

    // How many records of the folder wait here (pupils and champion together).
    qsizetype count(const QString& folder) const;

    // The folder as the journal knows it: an address without its password, a path made clean.
    static QString folderKey(const QString& folder);
    const QString& path() const { return m_path; }

private:
    QString copyPath(const QString& folder) const;

    QString m_path;
};

} // namespace nibnib
