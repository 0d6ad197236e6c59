#include "core/records/remotefolder.h"

#include <atomic>

namespace nibnib {

namespace {
std::atomic<RemoteTransport*> installedTransport{nullptr};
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

RemoteReply sendRemote(const RemoteRequest& request)
{
    RemoteTransport* transport = remoteTransport();
    return transport ? transport->send(request) : RemoteReply{};
}

} // namespace nibnib
