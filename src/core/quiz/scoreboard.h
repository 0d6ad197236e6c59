#pragma once
// The scoreboard line at the top of both quiz pages.

#include <QString>
#include <QtGlobal>

namespace nibnib {

// The running streak and the pupil's best run; with a known champion (a name that is not empty)
// the line goes on with the champion's name and run.
QString scoreboardLine(qint16 currentStreak, qint16 playerBest, const QString& championName,
                       qint16 championStreak);

} // namespace nibnib
