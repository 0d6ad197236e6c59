// The best menu's rules without a window: placing and removing dishes, the nutrient message,
// scoring with its caps, the hint counts and texts, and what scoring stores in the records.

#include "core/catalogue/dishcatalogue.h"
#include "core/classroom/classroom.h"
#include "core/menu/menuscoring.h"
#include "core/records/cp932.h"
#include "tests/support/classroomprobe.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;
using nibnib::test::ClassroomProbe;

namespace {

// Until the menu is scored, the score line holds full-width blanks where the points go. Both a
// fresh table and clearMenu must show it.
const QString EmptyScore = QStringLiteral("この献立の得点は　　点でした。");

// Chooses a dish in its list the way the combo box reports it.
void choose(Classroom& classroom, const QString& name)
{
    const DishRef ref = DishCatalogue::find(name);
    // QVERIFY2 returns only from this helper on failure. The failure is still recorded against the
    // calling test and names the dish that the catalogue lacks.
    QVERIFY2(ref.found(), qPrintable(name));
    // List and position are passed as the combo box would give them. The table then derives the
    // caption and groups from the catalogue itself.
    classroom.addDish(ref.list, ref.position);
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text is stored as CP932 so that the records loader reads it as it would read a class
    // file on disk.
    file.write(encodeCp932(text));
}

// The record file's lines, read as CP932 with CR LF line ends.
QStringList menuOf(const PupilRecord& record)
{
    // The record's menu entries are copied into a QStringList so that QCOMPARE can print and
    // compare them against a literal list.
    return QStringList(record.menu.begin(), record.menu.end());
}

QStringList lines(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty list. The value(2) comparisons then fail on an
    // empty string rather than reading past the end.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeCp932(file.readAll());
    // One trailing CR LF is dropped first. Otherwise the split would add an empty last line and
    // every whole-file comparison would need it.
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    return text.split(u"\r\n"_qs);
}

QStringList captions(const Classroom& classroom)
{
    QStringList out;
    // There is one entry per slot, in table order, and a free slot gives an empty string. A
    // comparison therefore shows where each dish sits as well as which dishes are present.
    for (const BestMenuSlot& slot : classroom.menu().table().slots)
        out.append(slot.caption);
    return out;
}

} // namespace

class MenuCoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder; // each test has a data folder of its own
    // The classroom is rebuilt for every test, so no table, score line or records carry over from
    // one test to the next.
    std::unique_ptr<Classroom> m_classroom;

private Q_SLOTS:
    // Qt's test mode sends standard locations to test-only folders, keeping these runs away from a
    // real user's settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_classroom = std::make_unique<Classroom>();
        // The classroom works in the fresh temporary folder, so record files written by one test
        // never reach another.
        m_classroom->start(m_folder->path());
        // Starting from a cleared table, each test's first dish goes into slot 0 and the score
        // line shows blanks.
        m_classroom->clearMenu();
    }

    void placingTakesTheFirstFreeSlot()
    {
        Classroom& c = *m_classroom;
        QSignalSpy changed(&c, &Classroom::bestMenuChanged);
        for (const char* name : {"ごはん", "みそしる", "焼き魚", "お茶", "グラタン"})
            choose(c, QString::fromUtf8(name));
        // Each successful placement emits bestMenuChanged once: five dishes, five signals.
        QCOMPARE(changed.count(), 5);
        // The fourth dish lands in slot 3. The test pins the group digits, list and position that
        // the table copied from the catalogue.
        const BestMenuSlot& tea = c.menu().table().slots[3];
        QCOMPARE(tea.caption, QStringLiteral("お茶"));
        QCOMPARE(tea.groups, QStringLiteral("1"));
        QCOMPARE(tea.list, 0);
        QCOMPARE(tea.position, 28);
        QCOMPARE(c.menu().table().slots[4].groups, QStringLiteral("123456"));

        // A full table ignores the choice, without a signal.
        choose(c, QStringLiteral("ラーメン"));
        // The count stays at five, which shows the sixth choice neither emitted a signal nor
        // replaced a dish.
        QCOMPARE(changed.count(), 5);
        QCOMPARE(captions(c),
                 (QStringList{u"ごはん"_qs, u"みそしる"_qs, u"焼き魚"_qs, u"お茶"_qs, u"グラタン"_qs}));

        // A freed slot in the middle is filled before anything after it; the others stay put.
        c.removeDish(1);
        QCOMPARE(captions(c),
                 (QStringList{u"ごはん"_qs, QString(), u"焼き魚"_qs, u"お茶"_qs, u"グラタン"_qs}));
        // Freeing a slot clears its group digits as well as its caption, so scoring and hints no
        // longer count it.
        QCOMPARE(c.menu().table().slots[1].groups, QString());
        choose(c, QStringLiteral("ラーメン"));
        QCOMPARE(captions(c),
                 (QStringList{u"ごはん"_qs, u"ラーメン"_qs, u"焼き魚"_qs, u"お茶"_qs, u"グラタン"_qs}));
        // The new dish takes slot 1, the first free slot, and its groups follow the new dish
        // rather than the removed one.
        QCOMPARE(c.menu().table().slots[1].groups, QStringLiteral("13456"));
    }

    void sameDishTwiceStandsTwice()
    {
        Classroom& c = *m_classroom;
        choose(c, QStringLiteral("なべやき"));
        choose(c, QStringLiteral("なべやき"));
        // Placing the same dish again is not refused or merged. Both copies take their own slots
        // and both count in scoring.
        QCOMPARE(captions(c), (QStringList{u"なべやき"_qs, u"なべやき"_qs, QString(), QString(), QString()}));
    }

    void slotVerbs_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("remove"); // removeDish, else nutrientsOf
        QTest::addColumn<bool>("freed");
        QTest::addColumn<bool>("message");
        // A removal of an occupied slot is the only row that changes the table or emits a signal.
        QTest::newRow("remove a dish") << 0 << true << true << false;
        QTest::newRow("nutrients of a dish") << 1 << false << false << true;
        // Slot 3 is free because only three dishes are placed, so removing from it or asking about
        // it does nothing.
        QTest::newRow("remove from a free slot") << 3 << true << false << false;
        QTest::newRow("nutrients of a free slot") << 3 << false << false << false;
        // Indices outside 0 to 4, here 5 and -1, are ignored without a signal or a message.
        QTest::newRow("remove beyond the table") << 5 << true << false << false;
        QTest::newRow("nutrients before the table") << -1 << false << false << false;
    }

    void slotVerbs()
    {
        QFETCH(int, slot);
        QFETCH(bool, remove);
        QFETCH(bool, freed);
        QFETCH(bool, message);
        Classroom& c = *m_classroom;
        choose(c, QStringLiteral("ごはん"));
        choose(c, QStringLiteral("みそしる"));
        choose(c, QStringLiteral("焼き魚"));
        // Scoring comes before the action so the test can show that removal and lookup leave the
        // old score line untouched.
        c.scoreMenu();
        const QString score = c.menu().table().scoreText;
        QCOMPARE(score, QStringLiteral("この献立の得点は 40点でした。"));
        const QStringList before = captions(c);
        QSignalSpy changed(&c, &Classroom::bestMenuChanged);

        std::optional<NutrientMessage> shown;
        if (remove)
            c.removeDish(slot);
        else
            shown = c.nutrientsOf(slot);

        QStringList expected = before;
        if (freed)
            expected[slot].clear();
        QCOMPARE(captions(c), expected);
        // A signal is expected exactly when a dish was actually freed.
        QCOMPARE(changed.count(), freed ? 1 : 0);
        QCOMPARE(shown.has_value(), message);
        // Removing or looking at a dish leaves the score line as it was.
        QCOMPARE(c.menu().table().scoreText, score);
    }

    void nutrientMessage_data()
    {
        QTest::addColumn<QString>("dish");
        QTest::addColumn<QString>("text");
        // The message text is the dish name with は, two CRs, the dish's nutrients joined by CR,
        // then を栄養に含みます。.
        QTest::newRow("お茶") << u"お茶"_qs << u"お茶は\r\rビタミンC を栄養に含みます。"_qs;
        QTest::newRow("みそしる") << u"みそしる"_qs
                                  << u"みそしるは\r\rたんぱく質\r無機質 を栄養に含みます。"_qs;
        QTest::newRow("なべやき")
            << u"なべやき"_qs
            << u"なべやきは\r\rカロチン\rビタミンC\rたんぱく質\r無機質\rしぼう\r炭水化物 を栄養に含みます。"_qs;
    }

    void nutrientMessage()
    {
        QFETCH(QString, dish);
        QFETCH(QString, text);
        Classroom& c = *m_classroom;
        choose(c, QStringLiteral("ごはん"));
        choose(c, dish);
        // The dish under test is in slot 1 because ごはん filled slot 0 first.
        const std::optional<NutrientMessage> message = c.nutrientsOf(1);
        QVERIFY(message);
        QCOMPARE(message->title, dish);
        QCOMPARE(message->text, text);
        // Asking for the message does not change the slot it was asked about.
        QCOMPARE(c.menu().table().slots[1].caption, dish);
    }

    void scoring_data()
    {
        QTest::addColumn<QStringList>("dishes");
        QTest::addColumn<QList<int>>("counts"); // groups 1 to 6, uncapped
        QTest::addColumn<QString>("text");
        // An empty table scores zero, shown with two digits as 00.
        QTest::newRow("empty table") << QStringList() << QList<int>{0, 0, 0, 0, 0, 0}
                                     << u"この献立の得点は 00点でした。"_qs;
        // The expected scores are consistent with ten points per group count after capping. One
        // なべやき counts 1 in all six groups: 6 × 10 = 60.
        QTest::newRow("なべやき") << QStringList{u"なべやき"_qs} << QList<int>{1, 1, 1, 1, 1, 1}
                                  << u"この献立の得点は 60点でした。"_qs;
        // Counts of 2 everywhere are capped to 2,2,2,1,1,2, which sums to 10 and gives 100 points.
        QTest::newRow("なべやき twice")
            << QStringList{u"なべやき"_qs, u"なべやき"_qs} << QList<int>{2, 2, 2, 2, 2, 2}
            << u"この献立の得点は 100点でした。"_qs;
        // Five in group 3 is capped to 2, so the score is 20 while the hint still shows 5.
        QTest::newRow("five proteins") << QStringList(5, u"焼き魚"_qs) << QList<int>{0, 0, 5, 0, 0, 0}
                                       << u"この献立の得点は 20点でした。"_qs;
        // 1+1+min(3,2)+1+0+1 = 6, giving 60 points.
        QTest::newRow("Japanese breakfast")
            << QStringList{u"ごはん"_qs, u"みそしる"_qs, u"焼き魚"_qs, u"法れん草おひたし"_qs, u"お茶"_qs}
            << QList<int>{1, 1, 3, 1, 0, 1} << u"この献立の得点は 60点でした。"_qs;
        QTest::newRow("なべやき and グラタン")
            << QStringList{u"なべやき"_qs, u"グラタン"_qs} << QList<int>{2, 2, 2, 2, 2, 2}
            << u"この献立の得点は 100点でした。"_qs;
        // Groups 4 and 5 cap at one and group 6 at two: 0+0+0+1+1+2 = 4, giving 40 points.
        QTest::newRow("caps of 無機質 and しぼう are one")
            << QStringList{u"牛乳"_qs, u"ヨーグルト"_qs, u"パン"_qs, u"ポテト"_qs}
            << QList<int>{0, 0, 0, 2, 2, 2} << u"この献立の得点は 40点でした。"_qs;
    }

    void scoring()
    {
        QFETCH(QStringList, dishes);
        QFETCH(QList<int>, counts);
        QFETCH(QString, text);
        Classroom& c = *m_classroom;
        for (const QString& dish : dishes)
            choose(c, dish);
        // The hint, shown before the scoring, sees the uncapped counts; asking for it changes nothing.
        const GroupCounts hint = c.menuHint();
        QList<int> hintCounts;
        // GroupCounts is read at indices 1 to 6, one per nutrient group.
        for (int g = 1; g <= 6; ++g)
            hintCounts.append(hint[g]);
        QCOMPARE(hintCounts, counts);
        // Asking for the hint does not score the menu; the score line still holds blanks.
        QCOMPARE(c.menu().table().scoreText, EmptyScore);

        c.scoreMenu();

        QCOMPARE(c.menu().table().scoreText, text);
        // Scoring leaves the counts the hint reports unchanged.
        QCOMPARE(c.menuHint(), hint);
    }

    void freeSlotsBetweenDishesCountNothing()
    {
        Classroom& c = *m_classroom;
        for (const char* name : {"なべやき", "グラタン", "なべやき"})
            choose(c, QString::fromUtf8(name));
        c.removeDish(1);
        // With グラタン removed, the two なべやき in slots 0 and 2 still give group 1 a count of 2. The
        // free slot between them adds nothing, and the menu scores 100.
        QCOMPARE(c.menuHint()[1], qint16(2));
        c.scoreMenu();
        QCOMPARE(c.menu().table().scoreText, u"この献立の得点は 100点でした。"_qs);
        c.removeDish(2);
        // Only the なべやき in slot 0 remains, so every group counts 1 and the score drops to 60.
        QCOMPARE(c.menuHint()[1], qint16(1));
        c.scoreMenu();
        QCOMPARE(c.menu().table().scoreText, u"この献立の得点は 60点でした。"_qs);
    }

    void scoringStoresTheMenuInThePupilsRow()
    {
        // A class folder with two pupils; はなこ signs in.
        const QString file = m_folder->filePath(QStringLiteral("Nibnib.ini"));
        // Row 0 is the header and fields are separated by ';'. Each pupil has a name, a best run
        // and five menu fields.
        writeFile(file, u"氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n"
                        u"たろう;3;すし;;;;\r\n"
                        u"はなこ;12;;;;;\r\n"_qs);
        Classroom& c = *m_classroom;
        c.loadRecords();
        c.signIn(QStringLiteral("はなこ"));
        // The pupil row counts the header as row 0, so はなこ is row 2.
        QCOMPARE(c.pupilRow(), qint16(2));

        for (const char* name : {"なべやき", "グラタン", "ごはん", "みそしる", "お茶"})
            choose(c, QString::fromUtf8(name));
        c.scoreMenu();
        QCOMPARE(c.menu().table().scoreText, u"この献立の得点は 100点でした。"_qs);
        QCOMPARE(menuOf(c.records().pupil(2)),
                 (QStringList{u"なべやき"_qs, u"グラタン"_qs, u"ごはん"_qs, u"みそしる"_qs, u"お茶"_qs}));
        // Scoring writes the file at once. The five dishes fill the menu fields in slot order.
        QCOMPARE(lines(file).value(2), u"はなこ;12;なべやき;グラタン;ごはん;みそしる;お茶"_qs);

        // A weaker menu scored afterwards replaces the stronger one; free slots store "".
        c.removeDish(0);
        c.removeDish(1);
        // Slots 0, 1 and 4 are freed, leaving ごはん and みそしる in slots 2 and 3, which score 30.
        c.removeDish(4);
        c.scoreMenu();
        QCOMPARE(c.menu().table().scoreText, u"この献立の得点は 30点でした。"_qs);
        QCOMPARE(menuOf(c.records().pupil(2)),
                 (QStringList{QString(), QString(), u"ごはん"_qs, u"みそしる"_qs, QString()}));
        // The name and the quiz's best run are not the menu's to touch; nor is anyone else's row.
        QCOMPARE(lines(file),
                 (QStringList{u"氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５"_qs,
                              u"たろう;3;すし;;;;"_qs, u"はなこ;12;;;ごはん;みそしる;"_qs}));

        // Starting over stores nothing; scoring the empty table then stores five empty dishes.
        c.clearMenu();
        // clearMenu empties the table but writes nothing; the row still holds the last scored
        // menu.
        QCOMPARE(lines(file).value(2), u"はなこ;12;;;ごはん;みそしる;"_qs);
        c.scoreMenu();
        QCOMPARE(c.menu().table().scoreText, u"この献立の得点は 00点でした。"_qs);
        // Scoring the empty table overwrites all five menu fields with empty strings.
        QCOMPARE(lines(file).value(2), u"はなこ;12;;;;;"_qs);
    }

    void noRowSelectedStoresNothing()
    {
        Classroom& c = *m_classroom;
        const QString file = m_folder->filePath(QStringLiteral("Nibnib.ini"));
        writeFile(file, u"氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n"
                        u"たろう;3;すし;;;;\r\n"
                        u"はなこ;12;;;;;\r\n"_qs);
        c.loadRecords();
        c.signIn(QStringLiteral("はなこ"));
        const QStringList before = lines(file);
        // The probe forces a state where nobody's row is selected even though はなこ signed in.
        // Scoring must then still show a score but write no record.
        ClassroomProbe::selectNoRow(c);
        choose(c, QStringLiteral("ごはん"));
        c.scoreMenu();
        QCOMPARE(c.menu().table().scoreText, u"この献立の得点は 10点でした。"_qs);
        QCOMPARE(lines(file), before);
        // The in-memory record keeps its five empty menu entries.
        QCOMPARE(menuOf(c.records().pupil(2)), QStringList(5));
    }

    void startingOverAndLeaving()
    {
        Classroom& c = *m_classroom;
        choose(c, QStringLiteral("ごはん"));
        choose(c, QStringLiteral("お茶"));
        c.scoreMenu();

        // Leaving keeps the table and the score line, and opens pages 0 to 2 on page 0.
        QSignalSpy pages(&c, &Classroom::pagesChanged);
        // finishMenu emits pagesChanged once and leaves the table and score line as they are.
        c.finishMenu();
        QCOMPARE(pages.count(), 1);
        QCOMPARE(c.pages().current, int(PageIntro));
        for (int page = 0; page < PageCount; ++page)
            QCOMPARE(c.pages().enabled[page], page != PageBestMenu);
        QCOMPARE(captions(c).first(), u"ごはん"_qs);
        QCOMPARE(c.menu().table().scoreText, u"この献立の得点は 20点でした。"_qs);

        c.clearMenu();
        QCOMPARE(captions(c), QStringList(5, QString()));
        for (const BestMenuSlot& slot : c.menu().table().slots) {
            QVERIFY(slot.groups.isEmpty());
            // A list index of -1 marks a cleared slot, alongside empty caption and groups.
            QCOMPARE(slot.list, -1);
        }
        QCOMPARE(c.menu().table().scoreText, EmptyScore);
    }

    void hintTexts_data()
    {
        QTest::addColumn<QList<int>>("counts"); // groups 1 to 6
        QTest::addColumn<QString>("bars");
        QTest::newRow("empty table") << QList<int>{0, 0, 0, 0, 0, 0} << u"\r\r：\r：\r：\r：\r：\r："_qs;
        QTest::newRow("five proteins")
            << QList<int>{0, 0, 5, 0, 0, 0} << u"\r\r：\r：\r：○○○○○\r：\r：\r："_qs;
        QTest::newRow("Japanese breakfast")
            << QList<int>{1, 1, 3, 1, 0, 1} << u"\r\r：○\r：○\r：○○○\r：○\r：\r：○"_qs;
        QTest::newRow("カロチン first")
            << QList<int>{0, 4, 0, 0, 0, 2} << u"\r\r：○○○○\r：\r：\r：\r：\r：○○"_qs;
    }

    void hintTexts()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, bars);
        // The counts start value-initialised to zero, and the loop fills indices 1 to 6.
        GroupCounts groupCounts{};
        for (int g = 1; g <= 6; ++g)
            groupCounts[g] = qint16(counts[g - 1]);
        // After two leading CRs, each group gives one line: a colon followed by one ○ per count.
        // Counts are uncapped, so five proteins draw five marks.
        QCOMPARE(hintBarsText(groupCounts), bars);
        // The group names and the rule are fixed texts that do not depend on the counts.
        QCOMPARE(
            hintNamesText(),
            u"この献立は\r\rカロチン\rビタミンＣ\rたんぱく質\r無機質\rしぼう\r炭水化物\rを栄養に含みます。"_qs);
        QCOMPARE(
            hintRuleText(),
            u"（カロチン、ビタミンC、たんぱく質、炭水化物を２つ以上、無機質、しぼうを１つ以上含むと１００点です。）"_qs);
    }

    void restoringByName()
    {
        BestMenuTable table;
        // putDish finds a dish by its name alone and fills caption, groups, list and position from
        // the catalogue without a combo box choice.
        QVERIFY(table.putDish(2, u"チャーハン"));
        QCOMPARE(table.slots[2].caption, u"チャーハン"_qs);
        QCOMPARE(table.slots[2].groups, u"12356"_qs);
        QCOMPARE(table.slots[2].list, 2);
        QCOMPARE(table.slots[2].position, 6);
        QVERIFY(table.putDish(0, u"パン"));
        QCOMPARE(table.slots[0].list, 1);
        // A name that no list holds leaves its slot free.
        QVERIFY(!table.putDish(2, u"カツカレー"));
        QVERIFY(table.slots[2].isFree());
        QVERIFY(table.slots[2].groups.isEmpty());
        QVERIFY(!table.putDish(1, u""));
        QVERIFY(table.slots[1].isFree());
        // Slot 0 holds パン and slot 1 was left free, so slot 1 is the first free one.
        QCOMPARE(table.firstFreeSlot(), 1);
    }
};

QTEST_GUILESS_MAIN(MenuCoreTest)
#include "menucoretest.moc"
