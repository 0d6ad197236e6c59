// nibnib_network: Qt Network's transport in a module of its own, loaded when a data folder on a
// server is first used (remotetransport_module.cpp).
#include "net/remotetransport_qt.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT nibnib::RemoteTransport* nibnibMakeRemoteTransport()
{
    return nibnib::makeQtRemoteTransport().release();
}
