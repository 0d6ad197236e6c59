#pragma once
// The class's files in a folder on a WebDAV server, through the installed transport
// (remotefolder.h). A read-merge-write holds the file's exclusive WebDAV write lock: the server
// keeps it (no lock file in the folder) and lets it go by its timeout when a tablet disappears
// mid-save. Under it the file is read with its ETag and written with both the lock's token and
// that ETag as the condition (the If header), or, when it was missing, only where it still is
// (If-None-Match: *). A conditional write alone does not keep a class's saves apart: a server may
// check the condition and write the file in two steps, and two saves that both pass the check
// both write, the later one without the other's row.

#include "core/records/recordfileio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nibnib {

// The address of a file in a remote folder.
QString remoteFilePath(const QString& folder, const QString& fileName);

// The file's bytes and its ETag. A file larger than maxBytes is Unreadable (tooLarge); a server
// that cannot be reached or that refuses the reading makes it Unreadable and unreachable.
RecordFileBytes readRemoteFile(const QString& url, qint64 maxBytes, QByteArray* etag = nullptr);

enum class RemoteFileState
{
    File,
    Missing,
    Unreachable,
};
RemoteFileState remoteFileState(const QString& url);

// Makes the file with these contents unless one is there already (also one another program made a
// moment before). False when it is there or could not be made.
bool createRemoteFile(const QString& url, const QByteArray& bytes);

// Writes the file whole without a condition: for a file only this program writes.
bool putRemoteFile(const QString& url, const QByteArray& bytes);

// Makes the folder unless it is there. False when it is neither there nor could be made.
bool makeRemoteFolder(const QString& url);

enum class RemoteListing
{
    Ok,
    Missing,
    Unreachable,
    Refused, // the server answered and refused this program (401, 403): a wrong password
};
// The addresses of the files directly in the folder (not its sub-folders), sorted.
RemoteListing listRemoteFolder(const QString& url, QStringList* files);

class RemoteFileLock
{
public:
    enum class State
    {
        Held,
        Busy,        // another program held the lock for the whole wait
        Unreachable, // no answer, or the server refused the lock
        NoLocking,   // the server keeps no locks (405, 501): no save is safe there
    };

    // Waits a short while for another program's lock.
    explicit RemoteFileLock(const QString& url);
    ~RemoteFileLock();
    RemoteFileLock(const RemoteFileLock&) = delete;
    RemoteFileLock& operator=(const RemoteFileLock&) = delete;

    State state() const { return m_state; }
    // The file as it is now, with its ETag for the write.
    RecordFileBytes read(qint64 maxBytes);
    // Writes the file whole where it is still as read: the ETag read, or missing when the reading
    // found none (or nothing was read).
    bool write(const QByteArray& bytes);
    // The last write was refused because the file is no longer as read, or the server no longer
    // holds this lock (412).
    bool changedSinceRead() const { return m_changed; }
    // Lets the lock go and takes it anew (after a 412: the next reading and writing are under a lock
    // the server surely holds). False when it could not be had again.
    bool relock();

private:
    void acquire();

    QString m_url;
    bool m_changed = false;
    QByteArray m_token;
    QByteArray m_etag;
    State m_state = State::Unreachable;
};

} // namespace nibnib
