#include "widgets/menu/hintdialog.h"

#include "core/menu/menuscoring.h"
#include "widgets/shell/uiutil.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>

namespace nibnib {
namespace {

// Twips, relative to the client area.
constexpr QSize ClientTwips{4470, 3195};
constexpr TwipRect NamesRect{480, 240, 1695, 1815};
constexpr TwipRect BarsRect{2280, 240, 1575, 1815};
constexpr TwipRect RuleRect{240, 2280, 4095, 495};
constexpr TwipRect OKRect{1680, 2760, 1215, 375};

QLabel* addLabel(QWidget* parent, int index, const QString& text, const TwipRect& rect)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(indexedName("NibnibHintTitleLabel", index));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(twipsRect(rect));
    return label;
}

// The font with the family the platform draws Japanese with in front. A line's height comes
// from the fonts of its characters, and an empty line's from the first family; with one family
// for every line (names, "：", "○" and empty lines alike) the lines of both columns are equally
// high, so each bar stays level with its name.
QFont japaneseFont(const QFont& base)
{
    QFont font = base;
    const QString family = QRawFont::fromFont(base, QFontDatabase::Japanese).familyName();
    if (!family.isEmpty())
        font.setFamilies(QStringList{family} + base.families());
    return font;
}

} // namespace

HintDialog::HintDialog(const GroupCounts& counts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNibnibBestHint"));
    setWindowTitle(QStringLiteral("ﾋﾝﾄ"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setFont(japaneseFont(font()));

    // The names and, beside them, one bar of marks per group.
    QLabel* names = addLabel(this, 0, displayLines(hintNamesText()), NamesRect);
    QLabel* bars = addLabel(this, 1, displayLines(hintBarsText(counts)), BarsRect);
    QLabel* rule = addLabel(this, 2, hintRuleText(), RuleRect);
    rule->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("NibnibHintOKCommand"));
    ok->setGeometry(twipsRect(OKRect));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The two columns share their top, height and font, so that line n of the bars stands level
    // with line n of the names. They grow to hold all their lines; what lies below moves down.
    const int columnHeight =
        std::max({names->height(), names->sizeHint().height(), bars->sizeHint().height()});
    names->resize(std::max(names->width(), names->sizeHint().width()), columnHeight);
    bars->setGeometry(std::max(bars->x(), names->geometry().right() + zoomed(8)), names->y(),
                      std::max(bars->width(), bars->sizeHint().width()), columnHeight);
    const int shift = columnHeight - zoomedTwips(NamesRect.height);

    const QSize client(zoomedTwips(ClientTwips.width()), zoomedTwips(ClientTwips.height()));
    const int ruleWidth = std::max(rule->width(), client.width() - 2 * rule->x());
    rule->setGeometry(rule->x(), rule->y() + shift, ruleWidth,
                      std::max(rule->height(), rule->heightForWidth(ruleWidth)));
    ok->move(ok->x(), std::max(ok->y() + shift, rule->geometry().bottom() + zoomed(8)));

    const int width = std::max(
        {client.width(), bars->geometry().right() + names->x(), rule->geometry().right() + rule->x()});
    const int height = std::max(client.height(), ok->geometry().bottom() + zoomed(12));
    ok->move((width - ok->width()) / 2, ok->y());
    setFixedSize(width, height);
}

} // namespace nibnib
