/*
 * Draws a bar chart of the foods a class most often gets wrong and wraps it in a widget. setTable
 * filters a mistakes table through chartFoods into m_foods, and paintEvent hands those rows and
 * the device pixel ratio to paintMistakeChart. paintMistakeChart stacks a bold title, one row per
 * food (picture, name, a bar split into right then wrong choices coloured by targetStyle, rate
 * label), then a legend of the captions used and a note. The legend is laid out before the rows so
 * its height can be taken off before row heights are chosen.
 */
#include "widgets/classview/mistakechart.h"

#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/classlog/answerlog.h"
#include "pictures/picturelookup.h"
#include "widgets/classview/targetcolours.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace nibnib {

namespace {

constexpr int Margin = 8;
constexpr int MaxRowHeight = 44;
// Rows stay between these heights. With many foods in a short area the minimum wins, and the rows
// then take more than the space left for them.
constexpr int MinRowHeight = 22;

QColor rgb(Rgb value)
{
    // QColor::fromRgb(QRgb) ignores the alpha byte, so the colour is always opaque.
    return QColor::fromRgb(QRgb(value));
}

void fillTarget(QPainter& painter, const QRectF& rect, const TargetStyle& style)
{
    painter.fillRect(rect, style.colour);
    // 初級 answers get a semi-transparent white diagonal hatch over the solid colour; this is the
    // striping the chart's note describes.
    if (style.novice)
        painter.fillRect(rect, QBrush(QColor(255, 255, 255, 150), Qt::BDiagPattern));
}

QString rateLabel(const FoodMistakes& food)
{
    // For 3 mistakes in 12 answers this gives the rate text followed by （3/12）.
    return QStringLiteral("%1（%2/%3）")
        .arg(mistakeRateText(food.mistakes, food.answers))
        .arg(food.mistakes)
        .arg(food.answers);
}

// The captions the bars use, in the order the quiz pages show them.
QStringList usedCaptions(const QList<FoodMistakes>& foods)
{
    QStringList used;
    // Novice captions come first, then advanced ones, each in targetCaptions order, and each
    // caption appears once however many foods use it. A caption in neither list gets no legend
    // box, though its bar segment is still drawn in light grey.
    for (QuizLevel level : {QuizLevel::Novice, QuizLevel::Advanced})
        for (const QString& caption : targetCaptions(level))
            for (const FoodMistakes& food : foods)
                for (const CaptionCount& choice : food.choices)
                    if (choice.caption == caption && !used.contains(caption))
                        used.append(caption);
    return used;
}

// The legend's boxes laid out in lines across the width; gives the height they take.
int layoutLegend(const QFontMetrics& metrics, const QStringList& captions, int width, QList<QRect>* boxes)
{
    const int box = metrics.height();
    int x = 0;
    int y = 0;
    for (const QString& caption : captions) {
        // Box width is the square (one font height), 4 px of gap, the text and 14 px of spacing.
        // With a 16 px font and a 100 px caption this is 134; in 300 px the third such box wraps
        // to y = 20.
        const int w = box + 4 + metrics.horizontalAdvance(caption) + 14;
        // The first box on a line never wraps, so a caption wider than the chart still takes a
        // line of its own.
        if (x > 0 && x + w > width) {
            x = 0;
            y += box + 4;
        }
        if (boxes)
            boxes->append(QRect(x, y, w, box));
        x += w;
    }
    // No captions take no height at all; otherwise the height runs to the bottom of the last line,
    // e.g. 20 + 16 = 36.
    return captions.isEmpty() ? 0 : y + box;
}

} // namespace

QList<FoodMistakes> chartFoods(const QList<FoodMistakes>& table)
{
    QList<FoodMistakes> foods;
    for (const FoodMistakes& food : table) {
        // Foods with no mistakes are skipped. The table's order is kept, and there are fewer than
        // ChartFoods rows if the table runs out.
        if (food.mistakes == 0)
            continue;
        foods.append(food);
        if (foods.size() == ChartFoods)
            break;
    }
    return foods;
}

TargetStyle targetStyle(const QString& caption)
{
    const QStringList& novice = targetCaptions(QuizLevel::Novice);
    const qsizetype kind = novice.indexOf(caption);
    // Novice captions are checked first, so a caption in both lists is drawn hatched.
    if (kind >= 0)
        return {rgb(noviceTargetColour(int(kind))), true};
    const qsizetype group = targetCaptions(QuizLevel::Advanced).indexOf(caption);
    if (group >= 0)
        return {rgb(nutrientGroup(int(group) + 1)->colour), false};
    return {QColor(Qt::lightGray), false};
}

void paintMistakeChart(QPainter& painter, const QRect& area, const QList<FoodMistakes>& foods,
                       qreal pictureScale)
{
    // Font, pen, brush and hint all change below; both return paths restore them.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    const QRect rect = area.adjusted(Margin, Margin, -Margin, -Margin);
    // Measured from the regular font, before the title turns bold; names, rates and legend all use
    // these metrics.
    const QFontMetrics metrics(painter.font());
    painter.setPen(Qt::black);

    if (foods.isEmpty()) {
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("この条件では、まちがえた答えはありません。"));
        painter.restore();
        return;
    }

    const QString title = QStringLiteral("まちがえやすい食べ物を、クラスはどこに入れたか");
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const int titleHeight = QFontMetrics(titleFont).height() + 6;
    painter.drawText(QRect(rect.left(), rect.top(), rect.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                     title);
    titleFont.setBold(false);
    painter.setFont(titleFont);

    const QStringList captions = usedCaptions(foods);
    QList<QRect> legendBoxes;
    const QString note =
        QStringLiteral("太い線の左が正しい答え、右がまちがえた答えです。しま模様は初級の答えです。");
    const int noteHeight = metrics.height() + 6;
    // Reserves the legend lines, the note line, and an 8 px gap above the legend.
    const int legendHeight = layoutLegend(metrics, captions, rect.width(), &legendBoxes) + noteHeight + 8;

    const int rowsTop = rect.top() + titleHeight;
    const int rowsHeight = rect.height() - titleHeight - legendHeight;
    // Example: 400 px tall, title 22 and legend 70 leave 308; 10 foods give 30 px rows, but 3
    // foods clamp to 44.
    const int rowHeight = std::clamp(rowsHeight / int(foods.size()), MinRowHeight, MaxRowHeight);
    // The picture square sits 2 px inside the row top and bottom.
    const int pictureSide = rowHeight - 4;

    // The name column is at least as wide as this sample text and grows to the longest food name.
    int nameWidth = metrics.horizontalAdvance(QStringLiteral("ごはんごはん"));
    int rateWidth = 0;
    for (const FoodMistakes& food : foods) {
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(food.food));
        rateWidth = std::max(rateWidth, metrics.horizontalAdvance(rateLabel(food)));
    }
    nameWidth += 8;
    rateWidth += 8;
    const int barLeft = rect.left() + pictureSide + 6 + nameWidth;
    // The bar takes what is left between the name and rate columns, never under 40 px.
    const int barWidth = std::max(40, rect.right() - rateWidth - barLeft);

    for (qsizetype i = 0; i < foods.size(); ++i) {
        const FoodMistakes& food = foods.at(i);
        const int top = rowsTop + int(i) * rowHeight;
        const int position = FoodCatalogue::positionOf(food.food);
        // Only foods the catalogue knows (positive position) get a picture; a null pixmap leaves
        // the space blank.
        if (position > 0) {
            const QPixmap picture = foodPicture(position, QSize(pictureSide, pictureSide), pictureScale);
            if (!picture.isNull())
                painter.drawPixmap(QRect(rect.left(), top + 2, pictureSide, pictureSide), picture);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(rect.left() + pictureSide + 6, top, nameWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, food.food);

        // The right answers first, then the wrong ones, each by how often it was chosen; which is
        // right is what the log says.
        QList<CaptionCount> right;
        QList<CaptionCount> wrong;
        for (const CaptionCount& choice : food.choices)
            (choice.right ? right : wrong).append(choice);
        const QRectF bar(barLeft, top + 4, barWidth, rowHeight - 8);
        qreal x = bar.left();
        // Stays at the bar's left edge when no choice was right.
        qreal boundary = x;
        for (const QList<CaptionCount>* part : {&right, &wrong}) {
            for (const CaptionCount& choice : *part) {
                // Width is the share of all answers; with a 400 px bar, 20 answers and a count of
                // 5 the segment is 100 px. No answers give zero width instead of dividing by zero.
                const qreal w = food.answers > 0 ? bar.width() * choice.count / food.answers : 0;
                const QRectF segment(x, bar.top(), w, bar.height());
                fillTarget(painter, segment, targetStyle(choice.caption));
                painter.setPen(QPen(Qt::white, 1));
                // A white line at each segment's right edge separates neighbouring colours.
                painter.drawLine(QPointF(segment.right(), bar.top()), QPointF(segment.right(), bar.bottom()));
                x += w;
            }
            if (part == &right)
                boundary = x;
        }
        painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
        painter.drawLine(QPointF(boundary, bar.top() - 3), QPointF(boundary, bar.bottom() + 3));
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::NoBrush);
        // The outline goes on last, over the segments; NoBrush keeps drawRect from filling the
        // bar.
        painter.drawRect(bar);
        painter.setPen(Qt::black);
        painter.drawText(QRect(int(bar.right()) + 8, top, rateWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, rateLabel(food));
    }

    // The legend: the captions the bars use, in their colours.
    const int legendTop = rowsTop + int(foods.size()) * rowHeight + 8;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // Boxes were laid out from (0, 0) and are moved into place here; there is one box per
        // caption, in the same order.
        const QRect box = legendBoxes.at(i).translated(rect.left(), legendTop);
        const QRect swatch(box.left(), box.top() + 2, box.height() - 4, box.height() - 4);
        fillTarget(painter, swatch, targetStyle(captions.at(i)));
        painter.setPen(Qt::gray);
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        painter.drawText(QRect(swatch.right() + 4, box.top(), box.width() - swatch.width() - 4, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, captions.at(i));
    }
    // legendHeight − noteHeight − 8 is the height of the legend lines, so the note starts 4 px
    // below them. Lines of 36 and a 22 px note give legendTop + 40.
    const int noteTop = legendTop + legendHeight - noteHeight - 8 + 4;
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawText(QRect(rect.left(), noteTop, rect.width(), noteHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     note);
    painter.restore();
}

MistakeChart::MistakeChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mistakeChart"));
    // The painting fills the whole area white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MistakeChart::setTable(const QList<FoodMistakes>& table)
{
    m_foods = chartFoods(table);
    // The size hint depends on the number of rows, so layouts are told to ask again.
    updateGeometry();
    update();
}

QSize MistakeChart::sizeHint() const
{
    const int rows = std::max<int>(int(m_foods.size()), 3);
    // At least three rows of 36 px, plus five font lines for title, legend and note, plus the
    // margins; 10 foods with a 16 px font give 640 × 456.
    return {640, rows * 36 + 5 * fontMetrics().height() + 2 * Margin};
}

QSize MistakeChart::minimumSizeHint() const
{
    return {360, 160};
}

void MistakeChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The pixel ratio lets the food pictures be read at device resolution.
    paintMistakeChart(painter, rect(), m_foods, devicePixelRatioF());
}

} // namespace nibnib
