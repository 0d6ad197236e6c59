#include "app/classroom.h"
#include "app/mainwindow.h"
#include "app/seams.h"
#include "app/startup.h"
#include "classlog/classcli.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The command-line commands need no window: decided before any window system is touched.
    if (nibnib::isClassCommand(argc, argv))
        return nibnib::runClassCommandLine(argc, argv);
    QApplication app(argc, argv);
    nibnib::prepareApplication(app);
    nibnib::Program program = nibnib::StartUp();
    if (!program.mainWindow)
        return 1;
    return app.exec();
}
