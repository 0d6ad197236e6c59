/*
 * Builds the best-run list from the menu record file's pupil rows. It marks the pupil whose name
 * matches the streak record file's champion, sorts the rows by run and ranks them.
 */
#include "core/quiz/bestruns.h"

#include "core/quiz/streakfile.h"
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"

#include <algorithm>

namespace nibnib {

namespace {

QString championName(const QString& streakFilePath)
{
    const RecordFileBytes file = readRecordFile(streakFilePath, StreakFileMaxBytes);
    return file.status == ReadStatus::Ok ? championOf(file.bytes).name : QString();
}

} // namespace

QList<BestRun> readBestRuns(const QString& menuFilePath, const QString& streakFilePath)
{
    QList<BestRun> runs;
    const RecordFileBytes read = readRecordFile(menuFilePath);
    if (read.status != ReadStatus::Ok)
        return runs;
    const QString champion = championName(streakFilePath);
    // The pupils as the name list knows them: every row after the header that holds a name.
    const MenuRecordFile file = parseMenuRecordFile(read.bytes);
    for (const PupilRecord& record : file.pupils()) {
        BestRun run;
        run.name = record.name;
        run.run = record.bestRun();
        // Names must match exactly; an empty champion name, as any read failure gives, marks
        // nobody.
        run.champion = !champion.isEmpty() && run.name == champion;
        runs.append(run);
    }
    // Stable, so pupils with equal runs keep their file order.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const BestRun& a, const BestRun& b) { return a.run > b.run; });
    for (qsizetype i = 0; i < runs.size(); ++i)
        runs[i].rank = i > 0 && runs[i].run == runs[i - 1].run ? runs[i - 1].rank : int(i) + 1;
    return runs;
}

} // namespace nibnib
