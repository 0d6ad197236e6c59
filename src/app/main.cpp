#include "core/classlog/classcli.h"
#include "net/remotetransport.h"
#include "widgets/shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A data folder may be on a WebDAV server, for the window and the command line alike.
    const std::unique_ptr<nibnib::RemoteTransport> transport = nibnib::makeRemoteTransport();
    nibnib::installRemoteTransport(transport.get());
    // The command-line commands need no window: decided before any window system is touched.
    if (nibnib::isClassCommand(argc, argv))
        return nibnib::runClassCommandLine(argc, argv);
    QApplication app(argc, argv);
    // Qt took the options it understood out of the arguments; anything left is a mistake.
    if (QCoreApplication::arguments().size() > 1)
        return nibnib::refuseArgumentsOnStandardError(QCoreApplication::arguments());
    nibnib::prepareApplication(app);
    return nibnib::runProgram();
}
