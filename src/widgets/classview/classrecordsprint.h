#pragma once
// The class's records on paper (or in a PDF): a title with the date and folder, the ひとりひとり
// table, the まちがえやすい食べ物 table under the filter shown in the window, and the chart.

#include "core/classlog/classtable.h"
#include "core/classlog/mistakes.h"

#include <QDateTime>
#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace nibnib {

struct ClassRecordsReport
{
    QString folder;
    QDateTime made;
    QList<PupilSummary> pupils;
    QString pupilsNote; // said in place of the table when there are no pupils to show
    QList<FoodMistakes> mistakes;
    QString filterText; // "レベル：両方　児童：すべて　期間：すべて"
    QString mistakesNote;
    QString leftOut; // what the counts leave out of the answer log (lines that do not read, ...)
};

// A font with the Japanese characters, for paper as for the screen.
QFont japaneseFont(qreal pointSize);

// The whole report as a document, the chart an image in it.
void fillReportDocument(QTextDocument& document, const ClassRecordsReport& report);

// Prints the report on the device (a QPrinter, a QPdfWriter), page after page.
void printClassRecords(QPagedPaintDevice& device, const ClassRecordsReport& report);

} // namespace nibnib
