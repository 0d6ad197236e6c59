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
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <string>

// clang-format off
// Tells the program when the page goes out of sight.
EM_JS(void, nibnib_watch_page_hidden, (), {
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden" && Module.nibnibPageHidden)
            Module.nibnibPageHidden();
    });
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
void centre(MainWindow& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect page = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(page.left() + std::max(0, (page.width() - size.width()) / 2),
                page.top() + std::max(0, (page.height() - size.height()) / 2));
}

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
    g_classroom = &classroom;
    nibnib_watch_page_hidden();
}

} // namespace nibnib

EMSCRIPTEN_BINDINGS(nibnib_page)
{
    emscripten::function("nibnibPageHidden", &nibnib::pageHidden);
}
