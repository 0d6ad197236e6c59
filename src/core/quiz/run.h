#pragma once
// A pupil's run of cleared boards, and the class's champion: the longest run on record.

#include <limits>
#include <QString>
#include <QtGlobal>

namespace nibnib {

struct Run
{
    qint16 current = 0; // boards cleared in a row since the last wrong answer
    qint16 best = 0;    // the pupil's longest run

    // One more board cleared. True when the run is now the pupil's best.
    bool extend()
    {
        if (current < std::numeric_limits<qint16>::max())
            ++current;
        if (current <= best)
            return false;
        best = current;
        return true;
    }
    // A wrong answer ends the run; the best run stays.
    void breakRun() { current = 0; }
    // A new pupil, or a pupil signing in again: the run starts afresh from this best run.
    void reset(qint16 bestRun = 0)
    {
        current = 0;
        best = bestRun;
    }
};

struct Champion
{
    QString name; // empty while the streak record file names nobody or could not be read
    qint16 run = 0;
};

} // namespace nibnib
