#include "bestruns.h"

#include "quiz/streakfile.h"
#include "records/menurecordtable.h"
#include "records/recordfileio.h"

#include <algorithm>

namespace nibnib {

namespace {

QStringList fileLines(const QString& path)
{
    const RecordFileBytes file = readRecordFile(path);
    if (file.status != ReadStatus::Ok)
        return {};
    QStringList lines = decodeCp932(file.bytes).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // after the last line end
    return lines;
}

// The best run column as sign-in reads it: its leading decimal digits, 0 when there are none.
int leadingNumber(const QString& text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).unicode() >= u'0' && text.at(digits).unicode() <= u'9')
        ++digits;
    bool ok = false;
    const int value = text.left(digits).toInt(&ok);
    return ok ? value : 0;
}

QString championName(const QString& streakFilePath)
{
    const RecordFileBytes file = readRecordFile(streakFilePath);
    if (file.status != ReadStatus::Ok)
        return {};
    const auto record = splitStreakRecord(decodeCp932(file.bytes));
    if (!record || !streakCount(record->countField))
        return {};
    return record->nameField;
}

} // namespace

QList<BestRun> readBestRuns(const QString& menuFilePath, const QString& streakFilePath)
{
    const QStringList lines = fileLines(menuFilePath);
    const QString champion = championName(streakFilePath);
    QList<BestRun> runs;
    // Line 1 is the header; each pupil line holds at least seven fields. The rows in use end at
    // the first line that cannot be split or whose name is empty, as when the table is loaded.
    for (qsizetype i = 1; i < lines.size() && i <= MaxPupilRow; ++i) {
        const QString& line = lines.at(i);
        if (line.count(QLatin1Char(';')) < MenuRecordFields - 1)
            break;
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.at(0).isEmpty())
            break;
        BestRun run;
        run.name = fields.at(0);
        run.run = leadingNumber(fields.at(1));
        run.champion = !champion.isEmpty() && run.name == champion;
        runs.append(run);
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const BestRun& a, const BestRun& b) { return a.run > b.run; });
    for (qsizetype i = 0; i < runs.size(); ++i)
        runs[i].rank = i > 0 && runs[i].run == runs[i - 1].run ? runs[i - 1].rank : int(i) + 1;
    return runs;
}

} // namespace nibnib
