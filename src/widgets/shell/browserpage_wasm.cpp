#include "widgets/shell/browserpage.h"

#include "core/classroom/classroom.h"
#include "core/options/placement.h"
#include "widgets/shell/mainwindow.h"
#include "widgets/shell/zoom.h"

#include <algorithm>
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/em_js.h>
#include <emscripten/val.h>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <string>

// clang-format off
// Tells the program when the page goes out of sight.
EM_JS(void, nibnib_watch_page_hidden, (), {
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden" && Module.nibnibPageHidden)
            Module.nibnibPageHidden();
    });
});

// The program has ended (ﾌｧｲﾙ > 終了): the page says so, as its canvas would go on showing the last
// picture of the windows.
EM_JS(void, nibnib_page_ended, (), {
    if (typeof window.nibnibEnded === "function")
        window.nibnibEnded();
});
// clang-format on

namespace nibnib {

namespace {

QPointer<Classroom> g_classroom;

void pageHidden()
{
    if (g_classroom)
        g_classroom->writeAnswerLog();
}

QSize pageSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

// In the middle of the page; from its top left corner where it is larger.
void centre(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect page = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(page.left() + std::max(0, (page.width() - size.width()) / 2),
                page.top() + std::max(0, (page.height() - size.height()) / 2));
}

// Qt's browser platform shows every plain window full screen, without the title bar whose button
// closes it (the help viewer has no button of its own for that). The program asks for full screen
// nowhere, so a window that comes up full screen is given back its own size, as much of it as the
// page holds, with its title bar, in the middle of the page.
class WindowsInPage final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (window && window->isWindow() && window->windowState().testFlag(Qt::WindowFullScreen))
                QTimer::singleShot(0, window, [window] { keepInPage(*window); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void keepInPage(QWidget& window)
    {
        if (!window.windowState().testFlag(Qt::WindowFullScreen))
            return;
        // The size it was given before it went full screen.
        const QRect normal = window.normalGeometry();
        window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
        const QSize room = screen->availableGeometry().size().shrunkBy(frame);
        const QSize size = normal.isEmpty() ? window.sizeHint() : normal.size();
        window.resize(size.boundedTo(room).expandedTo(window.minimumSize()));
        centre(window);
    }
};

} // namespace

QString pageRecordsFolder()
{
    const emscripten::val location = emscripten::val::global("location");
    QUrl page(QString::fromStdString(location["href"].as<std::string>()));
    page.setQuery(QString());
    page.setFragment(QString());
    return page.resolved(QUrl(QStringLiteral("records/"))).toString();
}

int pageZoom()
{
    const QSize page = pageSize();
    return page.isValid() ? fittingZoom(ZoomPercents.back(), page) : DefaultZoomPercent;
}

void showInPage(MainWindow& window, Classroom& classroom)
{
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    centre(window);
    // Not show(): Qt's browser platform would show it full screen, larger than its pages.
    window.setVisible(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, &window, [w = &window] {
            w->zoomTo(pageZoom());
            centre(*w);
        });
    }
    qApp->installEventFilter(new WindowsInPage(&window));
    // A page's program never leaves its event loop, so the application's own end (aboutToQuit)
    // never comes: the last window closed is the end.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &window, [] { nibnib_page_ended(); });
    g_classroom = &classroom;
    nibnib_watch_page_hidden();
}

} // namespace nibnib

EMSCRIPTEN_BINDINGS(nibnib_page)
{
    emscripten::function("nibnibPageHidden", &nibnib::pageHidden);
}
