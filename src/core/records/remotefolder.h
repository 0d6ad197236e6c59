#pragma once
// A data folder on a WebDAV server ("https://school.example/nibnib/records/"): the class's files
// are read and written with the server's own requests instead of the file system's. The core
// speaks the protocol (records/davfile.*); sending a request is the transport's, which the program
// installs at start-up (the core links no network library): Qt Network on the desktop, the
// browser's own request object in the browser build.

#include <atomic>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

namespace nibnib {

// True for a folder given as an http:// or https:// address.
bool isRemoteFolder(QStringView folder);

// No answer the class's folder gives comes near this size: a listing of a year's answer files.
inline constexpr qint64 RemoteBodyMaxBytes = 16 * 1024 * 1024;
// No request takes longer than this from start to end, however slowly its bytes come.
inline constexpr int RemoteDeadlineMs = 20000;

struct RemoteRequest
{
    QByteArray verb; // GET, PUT, LOCK, UNLOCK, PROPFIND, MKCOL, HEAD
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // An answer whose body is longer is not read on: it is no answer (status 0, tooLarge).
    qint64 maxBodyBytes = RemoteBodyMaxBytes;
    // Past this the request ends with no answer.
    int deadlineMs = RemoteDeadlineMs;
    // Once this holds true the request ends with no answer (a reading the program no longer
    // wants); set by sendRemote from the thread's RemoteCancelScope.
    const std::atomic<bool>* cancel = nullptr;
};

struct RemoteReply
{
    // The HTTP status; 0 when no whole answer came: no network, no server, no answer in time, a
    // connection cut before the body's end, a body longer than the request allows.
    int status = 0;
    QByteArray body;
    QByteArray etag;        // the ETag header as the server sent it
    QByteArray lockToken;   // the Lock-Token header as the server sent it
    QByteArray contentType; // the Content-Type header as the server sent it
    bool tooLarge = false;  // the body was longer than the request allows (status 0)
    bool timedOut = false;  // the server let the request run out of time (status 0)
};

class RemoteTransport
{
public:
    virtual ~RemoteTransport() = default;
    // Sends the request and returns the whole answer, or status 0 when none came whole within the
    // transport's deadline. Blocks the calling thread without running an event loop in it (no
    // other work of the program runs meanwhile), as a read or write of a file on a network share
    // does. May be called from any thread.
    virtual RemoteReply send(const RemoteRequest& request) = 0;
    // The program is ending: every request on its way, and every one sent from now on, ends at
    // once with no answer, so that no thread waits for a server any longer.
    virtual void shutDown() {}
};

// The transport every remote folder uses; not owned. Without one, every request fails as if the
// server could not be reached.
void installRemoteTransport(RemoteTransport* transport);
RemoteTransport* remoteTransport();

// Sends through the installed transport (status 0 without one), ending the request at once when
// the calling thread's RemoteCancelScope says so.
RemoteReply sendRemote(RemoteRequest request);

// While one lives, every request the thread sends ends with no answer as soon as `cancel` holds
// true: a thread that reads for a window that has closed is let go without waiting for a server.
class RemoteCancelScope
{
public:
    explicit RemoteCancelScope(const std::atomic<bool>* cancel);
    ~RemoteCancelScope();
    RemoteCancelScope(const RemoteCancelScope&) = delete;
    RemoteCancelScope& operator=(const RemoteCancelScope&) = delete;

private:
    const std::atomic<bool>* m_outer;
};

} // namespace nibnib
