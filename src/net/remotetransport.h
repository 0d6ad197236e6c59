#pragma once
// The platform's transport for data folders on a WebDAV server (core/records/remotefolder.h): Qt
// Network on a thread of its own on the desktop (remotetransport_qt.cpp), the browser's own
// synchronous request in the browser build (remotetransport_wasm.cpp).

#include "core/records/remotefolder.h"

#include <memory>

namespace nibnib {

std::unique_ptr<RemoteTransport> makeRemoteTransport();

} // namespace nibnib
