/*
 * Applies the nutrient-balance rule to a best menu table and builds the texts that show it.
 * scoreMenu counts, for each group digit, the slots whose dish holds the group, cuts each count to
 * groupCap and sums the results. The text builders separate lines with a single carriage return.
 */
#include "core/menu/menuscoring.h"

#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/nutrientgroups.h"

#include <algorithm>

namespace nibnib {
namespace {

constexpr QChar LineBreak = u'\r';

// The hint dialog names the groups in the listing order; its vitamin C has a full-width Ｃ,
// unlike the nutrient message's (which uses the groups' short names).
constexpr std::array<QStringView, GroupCount> HintNames{
    u"カロチン", u"ビタミンＣ", u"たんぱく質", u"無機質", u"しぼう", u"炭水化物",
};

} // namespace

int groupCap(int digit)
{
    // The six caps are 2+2+2+1+1+2, so a total never exceeds 10.
    return digit == 4 || digit == 5 ? 1 : 2;
}

MenuScore scoreMenu(const BestMenuTable& table)
{
    MenuScore score;
    for (const BestMenuSlot& slot : table.slots) {
        for (int g = 1; g <= GroupCount; ++g) {
            if (dishHasGroup(slot.groups, g))
                ++score.counts[g];
        }
    }
    for (int g = 1; g <= GroupCount; ++g) {
        // Example: three dishes holding group 4 add 1, while three holding group 1 add 2.
        score.capped[g] = qint16(std::min<int>(score.counts[g], groupCap(g)));
        score.total += score.capped[g];
    }
    return score;
}

QString scoreText(int total)
{
    // The appended "0" makes the total the score's tens: a total of 7 reads as 70.
    return QStringLiteral("この献立の得点は ") + QString::number(total) + QStringLiteral("0点でした。");
}

QString emptyScoreText()
{
    return QStringLiteral("この献立の得点は　　点でした。");
}

QString nutrientMessageText(QStringView dish, QStringView groups)
{
    QString list;
    for (const int g : ListingOrder) {
        if (dishHasGroup(groups, g))
            list += LineBreak + nutrientGroup(g)->shortName.toString();
    }
    return dish.toString() + QStringLiteral("は") + LineBreak + list + QStringLiteral(" を栄養に含みます。");
}

QString hintNamesText()
{
    QString names;
    for (const QStringView name : HintNames)
        names += LineBreak + name.toString();
    return QStringLiteral("この献立は") + LineBreak + names + LineBreak +
           QStringLiteral("を栄養に含みます。");
}

QString hintBarsText(const GroupCounts& counts)
{
    QString bars;
    for (const int g : ListingOrder)
        bars += LineBreak + QStringLiteral("：") + QString(std::max<int>(counts[g], 0), u'○');
    return LineBreak + bars;
}

QString hintRuleText()
{
    return QStringLiteral("（カロチン、ビタミンC、たんぱく質、炭水化物を２つ以上、無機質、しぼうを１つ以上含"
                          "むと１００点です。）");
}

} // namespace nibnib
