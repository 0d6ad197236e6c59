#include "widgets/shell/startup.h"

#include "core/base/version.h"
#include "core/classroom/classroom.h"
#include "pictures/picturelookup.h"
#include "pictures/pictures.h"
#include "widgets/shell/japanesefont.h"
#include "widgets/shell/mainwindow.h"
#include "widgets/shell/shellwindows.h"
#include "widgets/shell/startupstyle.h"
#include "widgets/shell/terminationsignals.h"
#include "widgets/shell/zoom.h"

#include <exception>
#include <QApplication>
#include <QDir>

#ifdef Q_OS_WASM
#include "widgets/shell/browserpage.h"
#endif

namespace nibnib {
namespace {

// Every window of the program shows this icon; the desktop menu has its own larger ones. The
// splash, which has no place in the task bar, shows without it: a window's icon goes to the
// window system in every size it has.
void useProgramIcon()
{
    QIcon icon;
    icon.addPixmap(programPicture(QStringLiteral(":/pictures/icon-48.png")));
    icon.addPixmap(programPicture(QStringLiteral(":/pictures/icon-128.png")));
    QApplication::setWindowIcon(icon);
}

class ApplicationBeeper final : public Beeper
{
public:
    void beep() override { QApplication::beep(); }
};

// From starting the classroom up to closing the splash, a step that fails is skipped.
template <typename Step> void skipOnFailure(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    } catch (...) {
    }
}

} // namespace

void prepareApplication(QApplication& app)
{
    initPictures();
    QApplication::setOrganizationName(QStringLiteral("Nibnib"));
    QApplication::setApplicationName(QStringLiteral("にぶにぶ"));
    QApplication::setApplicationVersion(versionText());
    // Lets the desktop tie the window to the program's desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nibnib.Nibnib"));
    // The program's texts are Japanese: prefer a CJK font wherever a font is named.
    useJapaneseFont(app);
    useStartupStyle(app);
}

Program startProgram()
{
    Program program;
#ifdef Q_OS_WASM
    // In a browser, the largest size that fits the page: the splash shows at it too.
    setZoomPercent(pageZoom());
#else
    // The size the user last chose, where it fits the screen: the splash shows at it too.
    setZoomPercent(storedZoom());
#endif
    // The splash, drawn at once.
    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    // The classroom, the main window and its load; a step that fails is skipped.
    program.classroom = std::make_unique<Classroom>();
    program.beeper = std::make_unique<ApplicationBeeper>();
    program.classroom->setBeeper(program.beeper.get());
#ifdef Q_OS_WASM
    // A page has no current folder: the class's records are in records/ beside it on its server.
    skipOnFailure([&] { program.classroom->start(pageRecordsFolder()); });
#else
    skipOnFailure([&] { program.classroom->start(QDir::currentPath()); });
#endif
    skipOnFailure([&] { program.mainWindow = std::make_unique<MainWindow>(*program.classroom); });
    skipOnFailure([&] {
        if (program.mainWindow)
            program.mainWindow->prepareToShow();
    });
    skipOnFailure([&] { splash->close(); });
    useProgramIcon();

    // The main window is shown; a failure here is not skipped.
#ifdef Q_OS_WASM
    if (program.mainWindow)
        showInPage(*program.mainWindow, *program.classroom);
#else
    if (program.mainWindow)
        program.mainWindow->show();
#endif
    // The closed splash goes once the main window is up, so that tearing its window down does not
    // keep the main window waiting.
    splash.release()->deleteLater();
    return program;
}

int runProgram(const std::function<void(Program&)>& started)
{
    Program program = startProgram();
    if (!program.mainWindow)
        return 1;
    MainWindow* window = program.mainWindow.get();
    closeOnTerminationSignals(window, [window] { window->closeForShutdown(); });
    if (started)
        started(program);
    return QApplication::exec();
}

} // namespace nibnib
