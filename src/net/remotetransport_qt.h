#pragma once
// The desktop's transport: Qt Network on a thread of its own (remotetransport_qt.cpp). The program
// loads it with the module nibnib_network when a folder on a server is first used, so that Qt
// Network is not loaded at every start-up (remotetransport_module.cpp); tests and benches link it.

#include "core/records/remotefolder.h"

#include <memory>

namespace nibnib {

std::unique_ptr<RemoteTransport> makeQtRemoteTransport();

// The module's one entry: a new transport, owned by the caller.
using MakeRemoteTransportFunction = RemoteTransport* (*)();
inline constexpr char MakeRemoteTransportSymbol[] = "nibnibMakeRemoteTransport";

} // namespace nibnib
