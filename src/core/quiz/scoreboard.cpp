#include "core/quiz/scoreboard.h"

namespace nibnib {

namespace {
// The pieces of the line. Spaces matter: ASCII spaces around the numbers and the name,
// ideographic spaces (U+3000) after "。".
const QString PieceA = QStringLiteral("ただいま連続 ");
const QString PieceB = QStringLiteral(" 回正解中です。\u3000あなたの最高記録は ");
const QString PieceC = QStringLiteral(" 回です。");
const QString PieceD = QStringLiteral(" 回です。\u3000\u3000\u3000\u3000最高連続正解回数は、 ");
const QString PieceE = QStringLiteral(" さんの ");
} // namespace

QString scoreboardLine(qint16 currentStreak, qint16 playerBest, const QString& championName,
                       qint16 championStreak)
{
    QString line = PieceA + QString::number(currentStreak) + PieceB + QString::number(playerBest);
    if (championName.isEmpty())
        return line + PieceC;
    return line + PieceD + championName + PieceE + QString::number(championStreak) + PieceC;
}

} // namespace nibnib
