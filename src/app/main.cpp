#include "core/classlog/classcli.h"
#include "net/remotetransport.h"
#include "widgets/shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A data folder may be on a WebDAV server, for the window and the command line alike.
    const std::unique_ptr<nibnib::RemoteTransport> transport = nibnib::makeRemoteTransport();
    nibnib::installRemoteTransport(transport.get());
#ifndef Q_OS_WASM
    // The command-line commands need no window: decided before any window system is touched.
    // A page in a browser has no command line.
    if (nibnib::isClassCommand(argc, argv))
        return nibnib::runClassCommandLine(argc, argv);
#endif
    QApplication app(argc, argv);
#ifndef Q_OS_WASM
    // Qt took the options it understood out of the arguments; anything left is a mistake.
    if (QCoreApplication::arguments().size() > 1)
        return nibnib::refuseArgumentsOnStandardError(QCoreApplication::arguments());
#endif
    nibnib::prepareApplication(app);
    return nibnib::runProgram();
}
