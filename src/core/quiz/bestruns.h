#pragma once
// The class's best runs for "最高点の確認": every pupil of the menu record file with the best run
// stored in the pupil's row, highest first, the champion of the streak record file marked.
// Read-only: nothing is written.

#include <QList>
#include <QString>

namespace nibnib {

struct BestRun
{
    int rank = 0; // 1 for the highest run; equal runs share a rank
    QString name;
    int run = 0;
    bool champion = false;
};

// Reads both record files afresh, the menu record file as the name list reads it. Missing or
// unreadable files give no rows (menu record file) or no champion (streak record file).
QList<BestRun> readBestRuns(const QString& menuFilePath, const QString& streakFilePath);

} // namespace nibnib
