// Fuzz target: the streak record file's reader, and the scoreboard update that reads the file
// and takes the record over when the pupil's best run beats it.
//
// What must hold for every input:
// - the record line splits into a name with no ";" and no line break and a count field; a count
//   that reads as a run, written back as a record, reads again as the same name and run;
// - over a data folder whose streak file holds these bytes, a pupil with a best run of 5: when
//   the file holds a lower run or no record that can be read, it is replaced by the pupil's
//   record, in CP932 and readable again; otherwise (a higher or equal run, or a file that cannot
//   be read: far too large, or UTF-16 that is not whole) the file keeps its bytes and the
//   champion shown is the one read, or none.
#include "core/classroom/classroom.h"
#include "core/quiz/scoreboard.h"
#include "core/quiz/streakfile.h"
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace nibnib;

namespace {

constexpr qint16 PupilBest = 5;

// A data folder (in memory where the system has one, so that fuzzing does not wear the disk) and
// a classroom over it, made once.
struct Folder
{
    Folder()
        : dir(QDir(QStringLiteral("/dev/shm")).exists()
                  ? QStringLiteral("/dev/shm/nibnib-fuzz-XXXXXX")
                  : QDir::tempPath() + QStringLiteral("/nibnib-fuzz-XXXXXX"))
    {
        FUZZ_CHECK(dir.isValid());
        classroom.start(dir.path());
        // A pupil whose best run is PupilBest signs in; the scoreboard then reads each input.
        classroom.ensureRecordFiles();
        QFile records(classroom.menuFilePath());
        FUZZ_CHECK(records.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString row = QStringLiteral("にぶ太～;%1;;;;;\r\n").arg(PupilBest);
        records.write(encodeCp932(menuRecordHeader() + QStringLiteral("\r\n") + row));
        records.close();
        classroom.loadRecords();
        classroom.signIn(QStringLiteral("にぶ太〜"));
        FUZZ_CHECK(classroom.run().best == PupilBest);
    }
    QTemporaryDir dir;
    Classroom classroom;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void checkReader(const QByteArray& bytes)
{
    const std::optional<StreakRecordLine> record = readStreakRecord(bytes);
    if (!record)
        return;
    FUZZ_CHECK(!record->nameField.contains(QLatin1Char(';')));
    for (const QLatin1Char end : {QLatin1Char('\n'), QLatin1Char('\r')}) {
        FUZZ_CHECK(!record->nameField.contains(end));
        FUZZ_CHECK(!record->countField.contains(end));
    }
    const std::optional<qint16> count = streakCount(record->countField);
    if (!count)
        return;
    (void)scoreboardLine(0, 0, record->nameField, *count);

    const QString text = streakFileText(record->nameField, *count);
    const std::optional<StreakRecordLine> again = splitStreakRecord(text);
    FUZZ_CHECK(again && again->nameField == record->nameField);
    FUZZ_CHECK(streakCount(again->countField) == count);

    bool encoded = false;
    const QByteArray written = encodeCp932(text, &encoded);
    if (!encoded)
        return;
    const std::optional<StreakRecordLine> read = readStreakRecord(written);
    FUZZ_CHECK(read && read->nameField == toCp932Twins(record->nameField));
    FUZZ_CHECK(streakCount(read->countField) == count);
}

void checkScoreboard(const QByteArray& bytes)
{
    static Folder folder;
    Classroom& classroom = folder.classroom;
    const QString path = classroom.streakFilePath();
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    classroom.recordChampionIfBeaten(QuizLevel::Advanced);

    const QByteArray after = fileBytes(path);
    // Far too large, or marked as UTF-16 but not whole UTF-16 text: never read, never written.
    const bool readable = bytes.size() <= StreakFileMaxBytes && !unreadableRecordText(bytes);
    const std::optional<StreakRecordLine> record = readStreakRecord(bytes);
    const std::optional<qint16> count = record ? streakCount(record->countField) : std::nullopt;
    const bool hasRun = count.has_value();
    const qint16 run = count.value_or(0);
    if (readable && (!hasRun || run < PupilBest)) {
        FUZZ_CHECK(after == encodeCp932(streakFileText(QStringLiteral("にぶ太〜"), PupilBest)));
        const std::optional<StreakRecordLine> now = readStreakRecord(after);
        FUZZ_CHECK(now && now->nameField == QStringLiteral("にぶ太～"));
        FUZZ_CHECK(streakCount(now->countField) == PupilBest);
        FUZZ_CHECK(classroom.champion().run == PupilBest);
        FUZZ_CHECK(classroom.champion().name == QStringLiteral("にぶ太～"));
    } else {
        FUZZ_CHECK(after == bytes);
        if (readable) {
            // Not replaced: the record read holds a run no lower than the pupil's.
            FUZZ_CHECK(record && hasRun);
            FUZZ_CHECK(classroom.champion().name == record->nameField);
            FUZZ_CHECK(classroom.champion().run == run);
        } else {
            FUZZ_CHECK(classroom.champion().name.isEmpty());
        }
    }
    FUZZ_CHECK(!classroom.quiz(QuizLevel::Advanced).board().scoreText.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkReader(bytes);
    checkScoreboard(bytes);
    return 0;
}
