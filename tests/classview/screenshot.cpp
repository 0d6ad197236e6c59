// A class of 25 with a term of answers, and the クラスのきろく window over it saved as a picture:
//   classview_screenshot FOLDER [PNG [TAB]]
//   classview_screenshot FOLDER PDF pdf      what 印刷... puts on paper, as a PDF
//   classview_screenshot FOLDER PNG paper    the same report laid out as on paper, as a picture
// Run under a display (xvfb-run) so the fonts are the ones a classroom PC has.
#include "tests/classview/classfixture.h"
#include "widgets/classview/classrecordswindow.h"

#include <cstdio>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("classview_screenshot FOLDER [PNG [TAB]]\n", stderr);
        return 2;
    }
    const QString folder = args.at(1);
    QDir().mkpath(folder);
    const QDate today(2026, 12, 11);
    nibnib::fixture::writeClass(folder, {}, today);
    if (args.size() < 3)
        return 0;

    nibnib::ClassRecordsWindow window(folder);
    window.setNow(QDateTime(today, QTime(15, 30)));
    window.resize(960, 820);
    window.show();
    window.waitForLog();
    if (args.size() > 3 && args.at(3) == QStringLiteral("pdf"))
        return window.savePdfTo(args.at(2)) ? 0 : 1;
    if (args.size() > 3 && args.at(3) == QStringLiteral("paper")) {
        QTextDocument document;
        nibnib::fillReportDocument(document, window.report());
        document.setPageSize(QSizeF(794, 1123)); // A4 at 96 dots an inch
        QImage page(QSize(794, int(document.size().height())), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        document.drawContents(&painter);
        painter.end();
        return page.save(args.at(2)) ? 0 : 1;
    }
    if (args.size() > 3)
        window.findChild<QTabWidget*>(QStringLiteral("tabsClassRecords"))
            ->setCurrentIndex(args.at(3).toInt());
    int code = 0;
    QTimer::singleShot(500, &app, [&] {
        code = window.grab().save(args.at(2)) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return code;
}
