#include "app/classroom.h"
#include "app/mainwindow.h"
#include "app/seams.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    nibnib::prepareApplication(app);
    nibnib::Program program = nibnib::StartUp();
    if (!program.mainWindow)
        return 1;
    return app.exec();
}
