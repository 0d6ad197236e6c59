#include "classlog/classcli.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The command-line commands need no window: decided before any window system is touched.
    if (nibnib::isClassCommand(argc, argv))
        return nibnib::runClassCommandLine(argc, argv);
    QApplication app(argc, argv);
    nibnib::prepareApplication(app);
    return nibnib::runProgram();
}
