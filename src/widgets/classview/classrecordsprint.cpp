/*
 * Builds the printed class report as HTML in a QTextDocument and prints it page by page. The
 * report holds a heading with the date and folder, then either the pupils table or its note, then
 * the filter line. For mistakes it gives either the note or the chart followed by the whole table,
 * and ends with the lines about what the counts leave out. The chart is painted into an image that
 * the HTML names by a URL. That image is added to the document as a resource only after setHtml
 * has run.
 */
#include "widgets/classview/classrecordsprint.h"

#include "widgets/classview/classrecordsmodels.h"
#include "widgets/classview/mistakechart.h"

#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

namespace nibnib {

namespace {

constexpr int ChartWidth = 620; // fits the text width of an A4 page
// A key only: the img tag names it, and addResource hands the document the image under the same
// URL.
const QUrl ChartUrl(QStringLiteral("nibnib-chart:mistakes"));

// Escapes the text, so a name holding < or & prints as written. `right` aligns numbers to the
// right.
QString cell(const QString& text, bool right = false)
{
    return (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + text.toHtmlEscaped() +
           QStringLiteral("</td>");
}

QString headerRow(const QStringList& captions)
{
    QString html = QStringLiteral("<tr>");
    for (const QString& caption : captions)
        html +=
            QStringLiteral("<th bgcolor=\"#e8e8e8\">") + caption.toHtmlEscaped() + QStringLiteral("</th>");
    return html + QStringLiteral("</tr>");
}

QString tableStart()
{
    return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
}

QImage chartImage(const QList<FoodMistakes>& foods)
{
    const QFont font = japaneseFont(9);
    // At least one row's height, so the image never gets a zero or negative size.
    const int rows = std::max<int>(int(foods.size()), 1);
    const int height = rows * 34 + 6 * QFontMetrics(font).height() + 24;
    constexpr qreal Scale = 3.0; // sharp on paper
    // The image has Scale times the pixels of the chart's size, and the device pixel ratio makes
    // it count as ChartWidth by height. At Scale 3 it is 1860 pixels wide but still lays out as
    // 620.
    QImage image(QSize(ChartWidth, height) * Scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(Scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    paintMistakeChart(painter, QRect(0, 0, ChartWidth, height), foods, Scale);
    return image;
}

} // namespace

QFont japaneseFont(qreal pointSize)
{
    QFont font;
    // Qt tries these families in order and uses the first one installed, so one list serves both
    // Windows-less and Linux machines' Japanese fonts.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("TakaoGothic"), QStringLiteral("VL Gothic"),
                      QStringLiteral("Noto Serif CJK JP")});
    font.setPointSizeF(pointSize);
    return font;
}

void fillReportDocument(QTextDocument& document, const ClassRecordsReport& report)
{
    document.setDefaultFont(japaneseFont(9));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // The date is formatted by the Japanese locale, and every text from the report is escaped
    // before it goes into the HTML.
    QString html = QStringLiteral("<h2>クラスのきろく</h2><p>") +
                   japanese.toString(report.made, QStringLiteral("yyyy年M月d日 H:mm")).toHtmlEscaped() +
                   QStringLiteral("　データフォルダー：") + report.folder.toHtmlEscaped() +
                   QStringLiteral("</p>");

    QImage chart;
    html += QStringLiteral("<h3>ひとりひとり</h3>");
    // With no pupils, the note the window shows in place of the table is printed instead.
    if (report.pupils.isEmpty()) {
        html += QStringLiteral("<p>") + report.pupilsNote.toHtmlEscaped() + QStringLiteral("</p>");
    } else {
        html += tableStart() +
                headerRow({QStringLiteral("氏名"), QStringLiteral("最高記録"), QStringLiteral("メニュー"),
                           QStringLiteral("得点"), QStringLiteral("★")});
        for (const PupilSummary& pupil : report.pupils)
            html += QStringLiteral("<tr>") + cell(pupil.name) + cell(QString::number(pupil.bestRun), true) +
                    cell(PupilTableModel::menuText(pupil)) +
                    cell(pupil.score ? QString::number(*pupil.score) : QString(), true) +
                    cell(pupil.champion ? QStringLiteral("★") : QString()) + QStringLiteral("</tr>");
        html += QStringLiteral("</table>");
    }

    html += QStringLiteral("<h3>まちがえやすい食べ物</h3><p>") + report.filterText.toHtmlEscaped() +
            QStringLiteral("</p>");
    if (report.mistakes.isEmpty()) {
        html += QStringLiteral("<p>") + report.mistakesNote.toHtmlEscaped() + QStringLiteral("</p>");
    } else {
        // The chart first: it is what a teacher looks at; the whole table follows.
        const QList<FoodMistakes> foods = chartFoods(report.mistakes);
        // When chartFoods picks no food, no image is made and `chart` stays null, so no resource
        // is added below.
        if (!foods.isEmpty()) {
            chart = chartImage(foods);
            const QImage& image = chart;
            // Width and height are given in logical units: the pixel height divided by the ratio.
            // A 3x image 1500 pixels high is placed 500 high.
            html += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                        .arg(ChartUrl.toString())
                        .arg(ChartWidth)
                        .arg(qRound(image.height() / image.devicePixelRatio()));
        }
        html += tableStart() + headerRow({QStringLiteral("食べ物"), QStringLiteral("答えた数"),
                                          QStringLiteral("まちがえた数"), QStringLiteral("まちがえた割合"),
                                          QStringLiteral("いちばん多いまちがい")});
        for (const FoodMistakes& food : report.mistakes)
            html += QStringLiteral("<tr>") + cell(food.food) + cell(QString::number(food.answers), true) +
                    cell(QString::number(food.mistakes), true) +
                    cell(mistakeRateText(food.mistakes, food.answers), true) + cell(food.commonMistake) +
                    QStringLiteral("</tr>");
        html += QStringLiteral("</table>");
    }
    // Each line of leftOut becomes its own paragraph. Empty lines are dropped.
    for (const QString& line : report.leftOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    document.setHtml(html);
    // After setHtml, which empties the document's resources.
    if (!chart.isNull())
        document.addResource(QTextDocument::ImageResource, ChartUrl, chart);
}

void printClassRecords(QPagedPaintDevice& device, const ClassRecordsReport& report)
{
    // The document lives only for this call, and print() paints all its pages onto the device
    // before it goes.
    QTextDocument document;
    fillReportDocument(document, report);
    document.print(&device);
}

} // namespace nibnib
