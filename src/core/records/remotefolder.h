#pragma once
// A data folder on a WebDAV server ("https://school.example/nibnib/records/"): the class's files
// are read and written with the server's own requests instead of the file system's. The core
// speaks the protocol (records/davfile.*); sending a request is the transport's, which the program
// installs at start-up (the core links no network library): Qt Network on the desktop, the
// browser's own request object in the browser build.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

namespace nibnib {

// True for a folder given as an http:// or https:// address.
bool isRemoteFolder(QStringView folder);

struct RemoteRequest
{
    QByteArray verb; // GET, PUT, LOCK, UNLOCK, PROPFIND, MKCOL, HEAD
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct RemoteReply
{
    int status = 0; // the HTTP status; 0 when no answer came (no network, no server, timed out)
    QByteArray body;
    QByteArray etag;      // the ETag header as the server sent it
    QByteArray lockToken; // the Lock-Token header as the server sent it
};

class RemoteTransport
{
public:
    virtual ~RemoteTransport() = default;
    // Sends the request and returns the whole answer. Blocks the calling thread without running
    // an event loop in it (no other work of the program runs meanwhile), as a read or write of a
    // file on a network share does. May be called from any thread.
    virtual RemoteReply send(const RemoteRequest& request) = 0;
};

// The transport every remote folder uses; not owned. Without one, every request fails as if the
// server could not be reached.
void installRemoteTransport(RemoteTransport* transport);
RemoteTransport* remoteTransport();

// Sends through the installed transport (status 0 without one).
RemoteReply sendRemote(const RemoteRequest& request);

} // namespace nibnib
