#pragma once
// What this device holds that the data folder has not taken yet: a pupil's record whose save
// failed (a server that did not answer, a network drive gone, a lock never had), a champion not
// written, the answers a run gave for the answer log. Kept in a small file in the user's application data
// folder, so that a program closed during an outage loses nothing: the next program that uses the same folder
// sends them by the same rules as ever (merged by name, a best run never lowered, the champion compared with
// the file at the moment of writing).
//
// A folder is known by its address without a password (a password is never written here).

#include "core/records/pupilrecord.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QLockFile;

namespace nibnib {

struct PendingPupil
{
    PupilRecord record;
    bool menuScored = false; // the menu was scored here and is to replace the file's
    bool operator==(const PendingPupil&) const = default;
};

// Two records kept of one pupil as one: the better best run, and the menu scored last (`later`'s
// when it scored one).
PendingPupil together(const PendingPupil& earlier, const PendingPupil& later);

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

    // The pupil's record is to be stored, by the program run `run` (an id of its own): kept with
    // what that run kept of the same pupil (the better best run; the menu scored last). False when
    // it could not be kept.
    bool keepPupil(const QString& folder, const PendingPupil& pupil, const QString& run);
    // The pupil's record is in the folder now: what the run kept of the pupil is forgotten.
    void forgetPupil(const QString& folder, const QString& name, const QString& run);
    // The record `sent` is in the folder now: forgotten unless the run has kept a newer one of the
    // pupil meanwhile (that one is still to go).
    void forgetSent(const QString& folder, const PendingPupil& sent, const QString& run);
    // Every pupil's record kept for the folder, by any run.
    QList<PendingPupil> pupils(const QString& folder) const;
    // The records the run is to send: its own, and from now on the ones that runs which have ended
    // (their program closed or died) kept without sending them. A record another program still
    // running kept is that program's to send: it may have a newer one of the pupil on its way.
    // With `onlyPupil`, that pupil's only (a pupil signing in takes over what an ended run kept,
    // so that whatever the pupil does next comes after it).
    QList<PendingPupil> pupilsToSend(const QString& folder, const QString& run,
                                     const QString& onlyPupil = {});

    // A champion to compare with the streak file; the better of two for one folder is kept.
    bool keepChampion(const QString& folder, const PendingChampion& champion);
    void forgetChampion(const QString& folder);
    QList<PendingChampion> champions(const QString& folder) const;

    // The answers a program run (`run`: an id of its own) gave for the folder's answer log, each as
    // its fields, in the order given; kept until the log has them.
    bool keepAnswers(const QString& folder, const QString& run, const QList<QStringList>& answers);
    // The first `count` answers the run kept for the folder are in the log now.
    void forgetAnswers(const QString& folder, const QString& run, qsizetype count);
    // The answers that runs which have ended (their program closed or died) kept for the folder
    // without writing them: from now on the given run's, which writes them. `files` gets the
    // addresses of those runs' own answer files on a server (a run may have died after its file
    // took a write and before it forgot the answers: they are in that file already).
    QList<QStringList> adoptAnswers(const QString& folder, const QString& run, QStringList* files = nullptr);
    // The run's own answer file in the folder on a server, kept before anything is written to it.
    bool keepRunFile(const QString& folder, const QString& run, const QString& url);
    // While the returned lock lives the run is going on, and no other program adopts its answers.
    std::unique_ptr<QLockFile> holdRun(const QString& run) const;

    // The folder's menu record file as last read, for a start while the folder cannot be reached:
    // the class's names, and the rows the pupils sign in to.
    void keepCopy(const QString& folder, const QByteArray& menuFile);
    QByteArray copy(const QString& folder) const;

    // How many records of the folder wait here (pupils, champion and answers together).
    qsizetype count(const QString& folder) const;

    // The folder as the journal knows it: an address without its password, a path made clean.
    static QString folderKey(const QString& folder);
    const QString& path() const { return m_path; }

private:
    // The folder's part of the journal as the file holds it now.
    QJsonObject folderPart(const QString& folder) const;
    QString copyPath(const QString& folder) const;
    QString runLockPath(const QString& run) const;
    // The folder's records for which `which` holds are forgotten.
    void forgetPupils(const QString& folder, const std::function<bool(const QJsonObject&)>& which);
    // No program holds the run's lock any more (or the record names no run).
    bool runEnded(const QString& run) const;

    QString m_path;
    // The journal as last read, and the file's size and time then.
    mutable QJsonObject m_read;
    mutable qint64 m_readSize = -1;
    mutable QDateTime m_readModified;
    mutable quint64 m_readChanges = 0;
    mutable bool m_readOnce = false;
};

} // namespace nibnib
