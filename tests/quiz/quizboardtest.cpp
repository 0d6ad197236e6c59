// The board rules of both quiz levels: dealing, picking up, right and wrong answers, the run of
// cleared boards and the pupil's best run.
#include "core/classlog/answerlogreader.h"
#include "tests/support/quizfixtures.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace nibnib;
using namespace nibnib::test;

namespace {

const QByteArray MenuHeader = menuHeaderBytes();

struct Pupil
{
    QTemporaryDir folder;
    std::unique_ptr<Classroom> classroom;
    CountingBeeper beeper;
    FixedRandom* random = nullptr;
};

// A pupil signed in on row 1 with this best run; the boards deal the fixture board again and
// again. The pupil signs in from a record file whose row also carries a dish; the file then
// loses the dish (as if another program had rewritten it), so that a save shows in the file.
std::unique_ptr<Pupil> signedIn(qint16 best, const QList<int>& board = Board)
{
    auto pupil = std::make_unique<Pupil>();
    pupil->classroom = makeClassroom(pupil->folder.path());
    Classroom& c = *pupil->classroom;
    const QString path = c.menuFilePath();
    writeBytes(path, MenuHeader + cp932(QStringLiteral("花子;%1;カレーライス;;;;\r\n").arg(best)));
    c.loadRecords();
    c.signIn(QStringLiteral("花子"));
    writeBytes(path, MenuHeader + cp932(QStringLiteral("花子;%1;;;;;\r\n").arg(best)));
    auto random = dealing(board);
    pupil->random = random.get();
    c.setRandomSource(std::move(random));
    c.setBeeper(&pupil->beeper);
    return pupil;
}

// A run already under way when the test begins.
void runUnderWay(Classroom& classroom, qint16 current)
{
    ClassroomProbe::run(classroom).current = current;
}

void sortRight(Classroom& classroom, QuizLevel level, int slot)
{
    classroom.pickUp(level, slot);
    classroom.putDown(level, rightTargets(level)[slot]);
}

void clearBoard(Classroom& classroom, QuizLevel level)
{
    for (int slot = 0; slot < BoardSlots; ++slot)
        sortRight(classroom, level, slot);
}

// The answers of the log in the folder as "food>chosen>right" (the chosen and right target as
// indexes of the level's captions), in file order.
QStringList loggedAnswers(const QString& folder, QuizLevel level)
{
    const AnswerLogRead read = readAnswerLog(folder);
    QStringList lines;
    for (const LoggedAnswer& a : read.data.answers) {
        if (a.level != level || read.data.pupils.at(a.pupil) != QStringLiteral("花子"))
            return {QStringLiteral("an answer of another pupil or level")};
        const QStringList& captions = targetCaptions(level);
        lines.append(read.data.foods.at(a.food) + u'>' +
                     QString::number(captions.indexOf(read.data.captions.at(a.chosen))) + u'>' +
                     QString::number(captions.indexOf(read.data.captions.at(a.right))));
    }
    return lines;
}

// A clock that always tells the same moment.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }

private:
    QDateTime m_at;
};

#ifdef Q_OS_LINUX
// Counts how often a file is opened, from the system's file events. Closes are watched too, so
// that the system never merges two opens in a row into one event.
class OpenCounter
{
public:
    explicit OpenCounter(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }
    // The opens since the last call.
    int take()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
            if (size <= 0)
                return opens;
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};
#endif

} // namespace

class QuizBoardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each answer of the signed-in pupil goes into the answer log: kept in memory while the board
    // goes on, written when it is spoiled, cleared or finished; a failed write keeps them.
    void answersGoIntoTheLog()
    {
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        const QString folder = pupil->folder.path();
        const QString log = QDir(folder).filePath(QStringLiteral("Nibnib-answers.csv"));
        c.deal(QuizLevel::Advanced);
        sortRight(c, QuizLevel::Advanced, 0); // しめじ on ビタミンC
        QCOMPARE(c.pendingAnswers().pendingCount(), 1);
        QVERIFY(!QFile::exists(log));

        c.pickUp(QuizLevel::Advanced, 1); // きぬさや (カロチン) on ビタミンC spoils the board
        c.putDown(QuizLevel::Advanced, 0);
        QCOMPARE(c.pendingAnswers().pendingCount(), 0);
        QCOMPARE(loggedAnswers(folder, QuizLevel::Advanced),
                 (QStringList{u"しめじ>0>0"_qs, u"きぬさや>0>1"_qs}));

        // Another wrong answer on the spoiled board waits; so does one that cannot be written.
        c.pickUp(QuizLevel::Advanced, 1);
        c.putDown(QuizLevel::Advanced, 5);
        QCOMPARE(c.pendingAnswers().pendingCount(), 1);
        QVERIFY(QFile::remove(log));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("Nibnib-answers.csv")));
        c.finishQuiz(QuizLevel::Advanced);
        QCOMPARE(c.pendingAnswers().pendingCount(), 1);
        QVERIFY(QDir(log).removeRecursively());
        c.signIn(QStringLiteral("花子"));
        QCOMPARE(c.pendingAnswers().pendingCount(), 0);
        QCOMPARE(loggedAnswers(folder, QuizLevel::Advanced), QStringList{u"きぬさや>5>1"_qs});
    }

    // Answers that could not be written in one class's folder never go into the log of the folder
    // chosen next: they wait for their own folder and go there once it takes them.
    void answersStayWithTheirFolder()
    {
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        const QString first = pupil->folder.path();
        const QString firstLog = QDir(first).filePath(QStringLiteral("Nibnib-answers.csv"));
        QVERIFY(QDir(first).mkdir(QStringLiteral("Nibnib-answers.csv"))); // no log can be written here
        c.deal(QuizLevel::Advanced);
        c.pickUp(QuizLevel::Advanced, 1); // きぬさや (カロチン) on ビタミンC spoils the board
        c.putDown(QuizLevel::Advanced, 0);
        QCOMPARE(c.pendingAnswers().pendingCount(), 1);

        // The teacher chooses another class's folder, and a pupil there answers.
        QTemporaryDir other;
        writeBytes(QDir(other.path()).filePath(QStringLiteral("Nibnib.ini")),
                   MenuHeader + cp932(QStringLiteral("太郎;0;;;;;\r\n")));
        c.chooseFolder(other.path());
        c.ensureRecordFiles();
        c.signIn(QStringLiteral("太郎"));
        c.pickUp(QuizLevel::Advanced, 1);
        c.putDown(QuizLevel::Advanced, 0);
        const AnswerLogRead otherLog = readAnswerLog(other.path());
        QCOMPARE(otherLog.data.pupils, QStringList{QStringLiteral("太郎")});
        QCOMPARE(int(otherLog.data.answers.size()), 1);
        QCOMPARE(c.pendingAnswers().pendingFolders(), QStringList{first});

        // The first folder takes its log again: its answer goes there at the next flush.
        QVERIFY(QDir(firstLog).removeRecursively());
        c.finishQuiz(QuizLevel::Advanced);
        QCOMPARE(c.pendingAnswers().pendingCount(), 0);
        QCOMPARE(loggedAnswers(first, QuizLevel::Advanced), QStringList{u"きぬさや>0>1"_qs});
        QCOMPARE(int(readAnswerLog(other.path()).data.answers.size()), 1);
    }

    // Nobody signed in, or no record files in the folder: nothing is logged.
    void noLogWithoutAPupilOrRecords()
    {
        QTemporaryDir folder;
        auto c = makeClassroom(folder.path());
        c->setRandomSource(dealing(Board));
        c->signIn(QStringLiteral("花子")); // the folder keeps no records
        c->deal(QuizLevel::Novice);
        sortRight(*c, QuizLevel::Novice, 0);
        c->finishQuiz(QuizLevel::Novice);
        QCOMPARE(c->pendingAnswers().pendingCount(), 0);
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(QStringLiteral("Nibnib-answers.csv"))));
    }

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(fixtureGroupsHold());
    }

    void dealGivesACleanBoardOfTenDifferentFoods_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::newRow("advanced") << QuizLevel::Advanced;
        QTest::newRow("beginner") << QuizLevel::Novice;
    }
    void dealGivesACleanBoardOfTenDifferentFoods()
    {
        QFETCH(QuizLevel, level);
        // The generator repeats foods: a repeated draw is drawn again.
        auto pupil = signedIn(4, {Shimeji, Shimeji, Kinusaya, Shimeji, Kinusaya, Kuromame, Gyunyu, Mayonnaise,
                                  Jagaimo, Hakusai, Asupara, Kai, Konbu});
        Classroom& c = *pupil->classroom;
        runUnderWay(c, 2);
        const QuizLevel other = level == QuizLevel::Advanced ? QuizLevel::Novice : QuizLevel::Advanced;
        const QuizBoard otherBefore = c.quiz(other).board();
        QSignalSpy changed(&c, &Classroom::quizChanged);

        c.deal(level);

        const QuizBoard& b = c.quiz(level).board();
        const std::array<int, 10> expected{Shimeji, Kinusaya, Kuromame, Gyunyu, Mayonnaise,
                                           Jagaimo, Hakusai,  Asupara,  Kai,    Konbu};
        for (int slot = 0; slot < BoardSlots; ++slot) {
            QCOMPARE(b.dealtFoods[slot], expected[slot]);
            QCOMPARE(b.slotNames[slot], FoodCatalogue::at(expected[slot])->name.toString());
        }
        QCOMPARE(b.heldSlot, -1);
        QVERIFY(!b.spent);
        QVERIFY(!b.holdsFood());
        for (const int food : b.targetFoods)
            QCOMPARE(food, 0);
        QCOMPARE(pupil->random->seeds, 1);
        QCOMPARE(c.run().current, 2);
        QCOMPARE(c.run().best, 4);
        QVERIFY(b.scoreText.startsWith(QStringLiteral("ただいま連続 2 回正解中です。")));
        QVERIFY(!changed.isEmpty());
        for (const auto& args : changed)
            QCOMPARE(args.at(0).value<QuizLevel>(), level);
        // The other level's board is left as it was.
        QCOMPARE(c.quiz(other).board().slotNames, otherBefore.slotNames);
        QCOMPARE(c.quiz(other).board().scoreText, otherBefore.scoreText);
    }

    void dealDropsTheHeldFoodAndEmptiesTheTargets()
    {
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        c.deal(QuizLevel::Advanced);
        sortRight(c, QuizLevel::Advanced, 0);
        c.pickUp(QuizLevel::Advanced, 1);
        c.putDown(QuizLevel::Advanced, 4); // wrong: the board is spoiled
        c.pickUp(QuizLevel::Advanced, 2);
        QVERIFY(c.quiz(QuizLevel::Advanced).board().holdsFood());

        c.deal(QuizLevel::Advanced);

        const QuizBoard& b = c.quiz(QuizLevel::Advanced).board();
        QCOMPARE(b.heldSlot, -1);
        QVERIFY(!b.holdsFood());
        QVERIFY(!b.spent);
        QCOMPARE(b.targetFoods[0], 0);
        for (int slot = 0; slot < BoardSlots; ++slot)
            QVERIFY(b.slotOccupied(slot));
    }

    void rightOrWrong_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::addColumn<int>("food");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("right");
        const auto A = QuizLevel::Advanced;
        const auto N = QuizLevel::Novice;
        // Advanced: target k is group k + 1; target 0 (ビタミンC) stands second from the left,
        // target 1 (カロチン) leftmost.
        QTest::newRow("adv vitamin C on target 0") << A << Shimeji << 0 << true;
        QTest::newRow("adv vitamin C on target 1 (leftmost)") << A << Shimeji << 1 << false;
        QTest::newRow("adv carotene on target 1") << A << Kinusaya << 1 << true;
        QTest::newRow("adv carotene on target 0") << A << Kinusaya << 0 << false;
        QTest::newRow("adv protein on target 2") << A << Kuromame << 2 << true;
        QTest::newRow("adv protein on target 3") << A << Kuromame << 3 << false;
        QTest::newRow("adv mineral on target 3") << A << Gyunyu << 3 << true;
        QTest::newRow("adv mineral on target 2") << A << Gyunyu << 2 << false;
        QTest::newRow("adv fat on target 4") << A << Mayonnaise << 4 << true;
        QTest::newRow("adv fat on target 5") << A << Mayonnaise << 5 << false;
        QTest::newRow("adv carbohydrate on target 5") << A << Jagaimo << 5 << true;
        QTest::newRow("adv carbohydrate on target 4") << A << Jagaimo << 4 << false;
        // Beginner: target k is the kind of food of groups 2k + 1 and 2k + 2.
        QTest::newRow("nov vitamin C on target 0") << N << Shimeji << 0 << true;
        QTest::newRow("nov carotene on target 0") << N << Kinusaya << 0 << true;
        QTest::newRow("nov carotene on target 1") << N << Kinusaya << 1 << false;
        QTest::newRow("nov protein on target 1") << N << Kuromame << 1 << true;
        QTest::newRow("nov mineral on target 1") << N << Gyunyu << 1 << true;
        QTest::newRow("nov mineral on target 2") << N << Gyunyu << 2 << false;
        QTest::newRow("nov fat on target 2") << N << Mayonnaise << 2 << true;
        QTest::newRow("nov carbohydrate on target 2") << N << Jagaimo << 2 << true;
        QTest::newRow("nov carbohydrate on target 0") << N << Jagaimo << 0 << false;
    }
    void rightOrWrong()
    {
        QFETCH(QuizLevel, level);
        QFETCH(int, food);
        QFETCH(int, target);
        QFETCH(bool, right);
        QList<int> board{food};
        for (const int p : Board) {
            if (p != food)
                board.append(p);
        }
        auto pupil = signedIn(5, board);
        Classroom& c = *pupil->classroom;
        runUnderWay(c, 3);
        c.deal(level);
        const QString scoreBefore = c.quiz(level).board().scoreText;

        c.pickUp(level, 0);
        QVERIFY(c.quiz(level).board().holdsFood());
        QVERIFY(!c.quiz(level).board().slotOccupied(0));
        c.putDown(level, target);

        const QuizBoard& b = c.quiz(level).board();
        QCOMPARE(b.heldSlot, -1);
        QVERIFY(!b.holdsFood());
        if (right) {
            QCOMPARE(b.targetFoods[target], food);
            QVERIFY(!b.slotOccupied(0));
            QCOMPARE(pupil->beeper.count, 0);
            QVERIFY(!b.spent);
            QCOMPARE(c.run().current, 3);
            QCOMPARE(b.scoreText, scoreBefore);
        } else {
            QCOMPARE(b.targetFoods[target], 0);
            QCOMPARE(b.slotNames[0], FoodCatalogue::at(food)->name.toString());
            QCOMPARE(b.dealtFoods[0], food);
            QCOMPARE(pupil->beeper.count, 2);
            QVERIFY(b.spent);
            QCOMPARE(c.run().current, 0);
            QCOMPARE(c.run().best, 5);
            QVERIFY(b.scoreText.startsWith(QStringLiteral("ただいま連続 0 回")));
        }
    }

    void clicksThatDoNothing()
    {
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        c.deal(QuizLevel::Advanced);
        QSignalSpy changed(&c, &Classroom::quizChanged);

        // A target while nothing is held: no sound, no change, no scoreboard update.
        c.putDown(QuizLevel::Advanced, 0);
        QCOMPARE(pupil->beeper.count, 0);
        QCOMPARE(changed.count(), 0);

        // A second food while one is held.
        c.pickUp(QuizLevel::Advanced, 3);
        changed.clear();
        c.pickUp(QuizLevel::Advanced, 4);
        QCOMPARE(c.quiz(QuizLevel::Advanced).board().heldSlot, 3);
        QVERIFY(c.quiz(QuizLevel::Advanced).board().slotOccupied(4));
        QCOMPARE(changed.count(), 0);

        // An empty slot.
        c.putDown(QuizLevel::Advanced, 3);
        c.pickUp(QuizLevel::Advanced, 3);
        QCOMPARE(c.quiz(QuizLevel::Advanced).board().heldSlot, -1);
        QVERIFY(!c.quiz(QuizLevel::Advanced).board().holdsFood());
    }

    void tenthRightAnswerRaisesTheRunByOne_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::newRow("advanced") << QuizLevel::Advanced;
        QTest::newRow("beginner") << QuizLevel::Novice;
    }
    void tenthRightAnswerRaisesTheRunByOne()
    {
        QFETCH(QuizLevel, level);
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        c.deal(level);
        const QString scoreBefore = c.quiz(level).board().scoreText;
        QSignalSpy changed(&c, &Classroom::quizChanged);

        for (int slot = 0; slot < 9; ++slot)
            sortRight(c, level, slot);
        QCOMPARE(c.run().current, 0);
        QCOMPARE(c.run().best, 0);
        QVERIFY(!c.quiz(level).board().spent);
        QCOMPARE(c.quiz(level).board().scoreText, scoreBefore);

        sortRight(c, level, 9);
        QCOMPARE(c.run().current, 1);
        QCOMPARE(c.run().best, 1);
        QVERIFY(c.quiz(level).board().spent);
        QCOMPARE(ClassroomProbe::bestRunField(c.records().pupil(1)), QStringLiteral("1"));
        QCOMPARE(c.quiz(level).board().scoreText,
                 QStringLiteral("ただいま連続 1 回正解中です。\u3000あなたの最高記録は 1 回です。"));
        QCOMPARE(pupil->beeper.count, 0);
        // Each target shows the food sorted into it last.
        const QuizBoard& b = c.quiz(level).board();
        for (int slot = 0; slot < BoardSlots; ++slot) {
            const int target = rightTargets(level)[slot];
            bool later = false;
            for (int s = slot + 1; s < BoardSlots; ++s)
                later = later || rightTargets(level)[s] == target;
            if (!later)
                QCOMPARE(b.targetFoods[target], Board[slot]);
        }
    }

    void wrongAnswerDuringARunOfFive()
    {
        auto pupil = signedIn(7);
        Classroom& c = *pupil->classroom;
        runUnderWay(c, 5);
        c.deal(QuizLevel::Advanced);
        sortRight(c, QuizLevel::Advanced, 0);

        c.pickUp(QuizLevel::Advanced, 1);  // きぬさや, カロチン
        c.putDown(QuizLevel::Advanced, 0); // ビタミンC: wrong
        const QuizBoard& b = c.quiz(QuizLevel::Advanced).board();
        QCOMPARE(pupil->beeper.count, 2);
        QCOMPARE(b.slotNames[1], QStringLiteral("きぬさや"));
        QCOMPARE(b.dealtFoods[1], Kinusaya);
        QCOMPARE(c.run().current, 0);
        QCOMPARE(c.run().best, 7);
        QVERIFY(b.spent);
        QCOMPARE(b.scoreText,
                 QStringLiteral("ただいま連続 0 回正解中です。\u3000あなたの最高記録は 7 回です。"));

        // Sorting the rest right, the food put back included, clears a spoiled board: no run.
        const QString scoreAfterWrong = b.scoreText;
        for (int slot = 1; slot < BoardSlots; ++slot)
            sortRight(c, QuizLevel::Advanced, slot);
        QVERIFY(b.allSlotsEmpty());
        QCOMPARE(c.run().current, 0);
        QCOMPARE(b.scoreText, scoreAfterWrong);
        QCOMPARE(pupil->beeper.count, 2);
    }

    void runCarriesFromOneLevelToTheOther()
    {
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        c.deal(QuizLevel::Novice);
        clearBoard(c, QuizLevel::Novice);
        c.deal(QuizLevel::Novice);
        clearBoard(c, QuizLevel::Novice);
        QCOMPARE(c.run().current, 2);
        c.finishQuiz(QuizLevel::Novice);
        QCOMPARE(c.run().current, 2);

        c.deal(QuizLevel::Advanced);
        clearBoard(c, QuizLevel::Advanced);
        QCOMPARE(c.run().current, 3);
        QCOMPARE(c.run().best, 3);
        QCOMPARE(ClassroomProbe::bestRunField(c.records().pupil(1)), QStringLiteral("3"));

        // A wrong answer on either level ends it.
        c.deal(QuizLevel::Novice);
        c.pickUp(QuizLevel::Novice, 0);
        c.putDown(QuizLevel::Novice, 2);
        QCOMPARE(c.run().current, 0);
        QCOMPARE(c.run().best, 3);
    }

    void onlyABetterRunIsSaved()
    {
        auto pupil = signedIn(3);
        Classroom& c = *pupil->classroom;
        const QString menuPath = c.menuFilePath();
        const QByteArray fileBefore = readBytes(menuPath);
        runUnderWay(c, 2);

        // The run reaches the best, equal: neither the row nor the file changes.
        c.deal(QuizLevel::Advanced);
        clearBoard(c, QuizLevel::Advanced);
        QCOMPARE(c.run().current, 3);
        QCOMPARE(c.run().best, 3);
        QCOMPARE(ClassroomProbe::bestRunField(c.records().pupil(1)), QStringLiteral("3"));
        QCOMPARE(readBytes(menuPath), fileBefore);

        // One more board beats it: the row and the file hold the new best. The menu stays as the
        // file has it now (no menu was scored here since the sign-in).
        c.deal(QuizLevel::Advanced);
        clearBoard(c, QuizLevel::Advanced);
        QCOMPARE(c.run().best, 4);
        QCOMPARE(ClassroomProbe::bestRunField(c.records().pupil(1)), QStringLiteral("4"));
        QCOMPARE(readBytes(menuPath), MenuHeader + cp932(QStringLiteral("花子;4;;;;;\r\n")));
    }

    void runStaysAtItsBound()
    {
        auto pupil = signedIn(32767);
        Classroom& c = *pupil->classroom;
        runUnderWay(c, 32767);
        c.deal(QuizLevel::Advanced);
        clearBoard(c, QuizLevel::Advanced);
        QCOMPARE(c.run().current, 32767);
        QCOMPARE(c.run().best, 32767);
        QVERIFY(c.quiz(QuizLevel::Advanced)
                    .board()
                    .scoreText.startsWith(QStringLiteral("ただいま連続 32767 回")));
    }

    void foodDroppedOffTheTargetsGoesBack()
    {
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        runUnderWay(c, 4);
        c.deal(QuizLevel::Novice);
        c.pickUp(QuizLevel::Novice, 5);
        const QString score = c.quiz(QuizLevel::Novice).board().scoreText;

        c.putBack(QuizLevel::Novice);

        const QuizBoard& b = c.quiz(QuizLevel::Novice).board();
        QCOMPARE(b.heldSlot, -1);
        QVERIFY(!b.holdsFood());
        QCOMPARE(b.slotNames[5], QStringLiteral("じゃがいも"));
        QVERIFY(!b.spent);
        QCOMPARE(c.run().current, 4);
        QCOMPARE(b.scoreText, score);
        QCOMPARE(pupil->beeper.count, 0);
        // The board is still clean: clearing it counts.
        clearBoard(c, QuizLevel::Novice);
        QCOMPARE(c.run().current, 5);
    }

    void finishingDropsTheFoodDealsAndOpensThePages_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("otherQuizPage");
        QTest::newRow("advanced") << QuizLevel::Advanced << 2 << 1;
        QTest::newRow("beginner") << QuizLevel::Novice << 1 << 2;
    }
    void finishingDropsTheFoodDealsAndOpensThePages()
    {
        QFETCH(QuizLevel, level);
        QFETCH(int, page);
        QFETCH(int, otherQuizPage);
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        c.openPage(page);
        QCOMPARE(c.pages().enabled, (std::array<bool, 4>{page == 0, page == 1, page == 2, page == 3}));
        runUnderWay(c, 6);
        c.deal(level);
        sortRight(c, level, 0);
        c.pickUp(level, 1);
        const int seeds = pupil->random->seeds;
        QSignalSpy pages(&c, &Classroom::pagesChanged);

        c.finishQuiz(level);

        const QuizBoard& b = c.quiz(level).board();
        QCOMPARE(b.heldSlot, -1);
        QVERIFY(!b.holdsFood());
        QCOMPARE(pupil->random->seeds, seeds + 1);
        for (int slot = 0; slot < BoardSlots; ++slot)
            QVERIFY(b.slotOccupied(slot));
        QCOMPARE(b.targetFoods[rightTargets(level)[0]], 0);
        QCOMPARE(c.run().current, 6);
        QCOMPARE(c.pages().current, 0);
        QVERIFY(c.pages().enabled[0]);
        QVERIFY(c.pages().enabled[otherQuizPage]);
        QVERIFY(c.pages().enabled[3]);
        QVERIFY(c.pages().enabled[page]); // the page the pupil was kept on stays open
        QVERIFY(!pages.isEmpty());
    }
    // Each answer comes back as one outcome, and the answer log keeps what it says, dated by the
    // classroom's clock.
    void answerOutcome_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::addColumn<int>("wrongTarget"); // a wrong target for きぬさや (slot 1)
        QTest::addColumn<QString>("levelText");
        QTest::newRow("advanced") << QuizLevel::Advanced << 0 << u"上級"_qs;
        QTest::newRow("beginner") << QuizLevel::Novice << 1 << u"初級"_qs;
    }
    void answerOutcome()
    {
        QFETCH(QuizLevel, level);
        QFETCH(int, wrongTarget);
        QFETCH(QString, levelText);
        auto pupil = signedIn(0);
        Classroom& c = *pupil->classroom;
        const QDateTime at(QDate(2026, 12, 13), QTime(9, 15, 2));
        c.setClock(std::make_unique<FixedClock>(at));
        const QStringList& captions = targetCaptions(level);
        using Result = AnswerOutcome::Result;
        c.deal(level);

        AnswerOutcome outcome = c.putDown(level, 0); // nothing in hand
        QVERIFY(!outcome.taken());
        QCOMPARE(outcome.result, Result::Ignored);

        c.pickUp(level, 0);
        outcome = c.putDown(level, rightTargets(level)[0]);
        QCOMPARE(outcome.result, Result::Right);
        QCOMPARE(outcome.level, level);
        QCOMPARE(outcome.slot, 0);
        QCOMPARE(outcome.food, Shimeji);
        QCOMPARE(outcome.foodName, u"しめじ"_qs);
        QCOMPARE(outcome.chosenCaption, captions.at(rightTargets(level)[0]));
        QCOMPARE(outcome.rightCaption, outcome.chosenCaption);
        QVERIFY(!outcome.allSorted && !outcome.boardCleared && !outcome.boardSpoiled && !outcome.newBest);

        c.pickUp(level, 1);
        outcome = c.putDown(level, wrongTarget);
        QCOMPARE(outcome.result, Result::Wrong);
        QCOMPARE(outcome.slot, 1);
        QCOMPARE(outcome.foodName, u"きぬさや"_qs);
        QCOMPARE(outcome.chosenTarget, wrongTarget);
        QCOMPARE(outcome.rightTarget, rightTargets(level)[1]);
        QCOMPARE(outcome.chosenCaption, captions.at(wrongTarget));
        QCOMPARE(outcome.rightCaption, captions.at(rightTargets(level)[1]));
        QVERIFY(outcome.boardSpoiled);
        // The spoiled board's answers are in the log as the outcomes said, at the clock's time.
        const QString time = u"2026-12-13T09:15:02,花子,"_qs + levelText;
        const QByteArray lines =
            (time + u",しめじ,"_qs + captions.at(rightTargets(level)[0]) + u","_qs +
             captions.at(rightTargets(level)[0]) + u"\r\n"_qs + time + u",きぬさや,"_qs +
             captions.at(wrongTarget) + u","_qs + captions.at(rightTargets(level)[1]) + u"\r\n"_qs)
                .toUtf8();
        const QString log = QDir(pupil->folder.path()).filePath(answerLogFileName());
        QCOMPARE(readBytes(log), answerLogHeader() + lines);

        // A second wrong answer spoils nothing more; the last food of a spoiled board sorts all.
        c.pickUp(level, 1);
        outcome = c.putDown(level, wrongTarget);
        QVERIFY(!outcome.boardSpoiled);
        for (int slot = 1; slot < BoardSlots; ++slot) {
            c.pickUp(level, slot);
            outcome = c.putDown(level, rightTargets(level)[slot]);
        }
        QVERIFY(outcome.isRight() && outcome.allSorted && !outcome.boardCleared && !outcome.newBest);

        // A clean board cleared: the run grows and is the pupil's best; the next one is not.
        for (const bool best : {true, false}) {
            if (!best)
                ClassroomProbe::run(c).best = 5;
            c.deal(level);
            for (int slot = 0; slot < BoardSlots; ++slot) {
                c.pickUp(level, slot);
                outcome = c.putDown(level, rightTargets(level)[slot]);
                QCOMPARE(outcome.allSorted, slot == BoardSlots - 1);
            }
            QVERIFY(outcome.boardCleared);
            QCOMPARE(outcome.newBest, best);
        }
    }

    // A sign-in reads the streak record file once for both scoreboards, and each view hears of
    // each change once, the notice last.
    void signInReadsTheStreakFileOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("pupil of the file") << u"花子"_qs << true;
        QTest::newRow("new pupil") << u"次郎"_qs << true;
        QTest::newRow("name the file cannot keep") << u"花子😀"_qs << false;
    }
    void signInReadsTheStreakFileOnce()
    {
#ifndef Q_OS_LINUX
        QSKIP("counts the file's opens through inotify");
#else
        QFETCH(QString, name);
        QFETCH(bool, signedIn);
        QTemporaryDir folder;
        auto c = makeClassroom(folder.path());
        c->setRandomSource(dealing(Board));
        writeBytes(c->menuFilePath(), MenuHeader + cp932(u"花子;4;カレーライス;;;;\r\n"_qs));
        writeBytes(c->streakFilePath(), cp932(u"氏名;得点\r\n太郎; 7\r\n"_qs));
        c->loadRecords();
        OpenCounter opens(c->streakFilePath());
        QVERIFY(opens.isValid());
        c->recordChampionIfBeaten(QuizLevel::Novice);
        const int oneReading = opens.take();
        QVERIFY(oneReading >= 1);

        QList<QString> heard;
        QList<QuizLevel> quizzes;
        const auto note = [&heard](const char* what) {
            return [&heard, what] { heard.append(QLatin1String(what)); };
        };
        QObject::connect(c.get(), &Classroom::nameListChanged, c.get(), note("names"));
        QObject::connect(c.get(), &Classroom::pagesChanged, c.get(), note("pages"));
        QObject::connect(c.get(), &Classroom::bestMenuChanged, c.get(), note("menu"));
        QObject::connect(c.get(), &Classroom::noticeRequested, c.get(), note("notice"));
        QObject::connect(c.get(), &Classroom::quizChanged, c.get(), [&](QuizLevel level) {
            heard.append(u"quiz"_qs);
            quizzes.append(level);
        });
        c->signIn(name);

        QCOMPARE(opens.take(), oneReading);
        const QList<QString> expected =
            signedIn ? QList<QString>{u"names"_qs, u"pages"_qs, u"menu"_qs, u"quiz"_qs, u"quiz"_qs}
                     : QList<QString>{u"pages"_qs, u"menu"_qs, u"quiz"_qs, u"quiz"_qs, u"notice"_qs};
        QCOMPARE(heard, expected);
        QCOMPARE(quizzes, (QList<QuizLevel>{QuizLevel::Advanced, QuizLevel::Novice}));
        // Both scoreboards show the champion of that one reading.
        const QString line = signedIn ? longScoreLine(0, name == u"花子"_qs ? 4 : 0, u"太郎"_qs, 7)
                                      : longScoreLine(0, 0, u"太郎"_qs, 7);
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, line);
        QCOMPARE(c->quiz(QuizLevel::Novice).board().scoreText, line);
        QCOMPARE(c->pupilRow(), qint16(signedIn ? (name == u"花子"_qs ? 1 : 2) : 0));
#endif
    }
};

QTEST_GUILESS_MAIN(QuizBoardTest)
#include "quizboardtest.moc"
