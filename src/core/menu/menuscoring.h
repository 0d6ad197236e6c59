#pragma once
// The nutrient-balance rule of the best menu and the texts that show it: the score line, the
// nutrient message of a dish and the two columns of the hint dialog.
//
// Line breaks inside these texts are a single carriage return; a view that shows them turns
// them into its own line breaks.

#include "core/menu/bestmenutable.h"

#include <array>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace nibnib {

// Counts indexed by group digit 1 to 6 (index 0 and 7 unused), the shape of MenuGroupCounts.
using GroupCounts = std::array<qint16, 8>;

// How many dishes of a group count towards the score: 2 for groups 1, 2, 3 and 6, 1 for 4 and 5.
int groupCap(int digit);

struct MenuScore
{
    GroupCounts counts{}; // slots whose dish holds the group, uncapped
    GroupCounts capped{}; // the same, each cut to its group's cap
    int total = 0;        // sum of the capped counts, 0 to 10; the score is ten times it
};

MenuScore scoreMenu(const BestMenuTable& table);

// "この献立の得点は " + total + "0点でした。"
QString scoreText(int total);
// The line before any scoring, with two ideographic spaces where the number goes.
QString emptyScoreText();

// The nutrient message of a dish: its name, "は", then one line per group it holds in the
// listing order, ending in " を栄養に含みます。".
QString nutrientMessageText(QStringView dish, QStringView groups);

// The hint dialog's columns: the group names (always all six) and the bars of "○" beside them,
// built so that line n of one stands level with line n of the other.
QString hintNamesText();
QString hintBarsText(const GroupCounts& counts);
QString hintRuleText();

// A text with carriage-return line breaks as a widget shows it.
inline QString displayLines(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace nibnib
