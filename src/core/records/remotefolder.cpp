/*
 * Keeps the installed transport in an atomic pointer that any thread may read, and a per-thread
 * cancel flag that RemoteCancelScope sets and restores. sendRemote combines the two before it
 * sends.
 */
#include "core/records/remotefolder.h"

#include <atomic>

namespace nibnib {

namespace {
std::atomic<RemoteTransport*> installedTransport{nullptr};
thread_local const std::atomic<bool>* threadCancel = nullptr;
} // namespace

bool isRemoteFolder(QStringView folder)
{
    return folder.startsWith(u"http://", Qt::CaseInsensitive) ||
           folder.startsWith(u"https://", Qt::CaseInsensitive);
}

void installRemoteTransport(RemoteTransport* transport)
{
    installedTransport.store(transport);
}

RemoteTransport* remoteTransport()
{
    return installedTransport.load();
}

RemoteReply sendRemote(RemoteRequest request)
{
    RemoteTransport* transport = remoteTransport();
    // A flag set in the request itself wins over the thread's. With no transport, or a flag
    // already true, an empty reply (status 0) returns without sending.
    if (!request.cancel)
        request.cancel = threadCancel;
    if (!transport || (request.cancel && request.cancel->load()))
        return {};
    return transport->send(request);
}

// The outer scope's flag is saved so that nested scopes restore it in turn.
RemoteCancelScope::RemoteCancelScope(const std::atomic<bool>* cancel) : m_outer(threadCancel)
{
    threadCancel = cancel;
}

RemoteCancelScope::~RemoteCancelScope()
{
    threadCancel = m_outer;
}

} // namespace nibnib
