// A build without a network library: a data folder on a server cannot be reached, and the
// program says so as for a server that does not answer.
#include "net/remotetransport.h"

namespace nibnib {

std::unique_ptr<RemoteTransport> makeRemoteTransport()
{
    return nullptr;
}

} // namespace nibnib
