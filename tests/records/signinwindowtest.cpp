// Signing in through the real main window, the way a pupil does it: type or pick a name in
// "NibnibIniNameCombo" and press "氏名の入力終了".
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using namespace nibnib;
using namespace nibnib::test;

namespace {
// H is the menu file's header bytes. Every expected file below is H followed by pupil rows, so a
// file equal to H holds no pupils.
const QByteArray H = menuHeaderBytes();
// Raw bytes written to Nibnib.dat in typicalRoad only, so that the app starts with a streak file
// already there.
const QByteArray StreakHeaderOnly("\x8e\x81\x96\xbc;\x93\xbe\x93_\r\n;0\r\n");
} // namespace

// Each test starts the real app on a fresh temporary directory, drives the name combo and the
// finish button, then checks the tabs, the listed names, the classroom's row and the bytes on
// disk.
class SignInWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real locations while the tests run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void typicalRoad();
    void nearlySameNamesAreDifferentPupils_data();
    void nearlySameNamesAreDifferentPupils();
    void pickedFromListIsTyped();
    void refusedNameIsExplained();
    void typingClosesPages();
    void nameIsWhatWasTypedOrPicked_data();
    void nameIsWhatWasTypedOrPicked();

private:
    // Selecting all and pressing Backspace empties the box first, so the text replaces whatever
    // was there. For an empty text, only that Backspace is sent. A failed QVERIFY or QCOMPARE here
    // returns from this helper only, but it still marks the test as failed.
    static void type(QWidget* window, const QString& text)
    {
        auto* combo = find<QComboBox>(window, u"NibnibIniNameCombo"_qs);
        QVERIFY(combo);
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        // A name counts as ASCII only if every code unit is below 0x7f. For example, "Ken" goes as
        // key clicks, while "けん" goes as one input-method commit.
        bool ascii = true;
        for (const QChar ch : text)
            ascii = ascii && ch.unicode() < 0x7f;
        if (ascii) {
            QTest::keyClicks(combo->lineEdit(), text);
        } else {
            // Japanese comes from the input method, which commits the composed text.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(combo->lineEdit(), &commit);
        }
        QCOMPARE(combo->currentText(), text);
    }
    static void press(QWidget* window)
    {
        auto* button = find<QPushButton>(window, u"NibnibIniFinCommand"_qs);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Gives one flag per tab, in tab order. The tests expect four tabs, and before sign-in only
    // the first is enabled.
    static QList<bool> tabs(QWidget* window)
    {
        auto* tabWidget = find<QTabWidget>(window, u"NibnibSSTab"_qs);
        QList<bool> enabled;
        for (int i = 0; i < tabWidget->count(); ++i)
            enabled.append(tabWidget->isTabEnabled(i));
        return enabled;
    }
    // Gives the combo's item texts in order, which follows the order of the rows in the menu file.
    static QStringList listed(QWidget* window)
    {
        auto* combo = find<QComboBox>(window, u"NibnibIniNameCombo"_qs);
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names.append(combo->itemText(i));
        return names;
    }
};

// The menu file starts with no pupils and a streak file is present. One sign-in should then open
// all four tabs, list the name and add one row.
void SignInWindowTest::typicalRoad()
{
    QTemporaryDir dir;
    const QString menu = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeBytes(menu, H);
    writeBytes(QDir(dir.path()).filePath(u"Nibnib.dat"_qs), StreakHeaderOnly);
    auto app = startApp(dir.path());
    QWidget* window = app->window.get();
    QCOMPARE(tabs(window), (QList<bool>{true, false, false, false}));
    QVERIFY(listed(window).isEmpty());

    type(window, u"やまだ　はなこ"_qs);
    press(window);
    // The name is stored in CP932 and followed by ";0;;;;;\r\n": a best run of 0 and the remaining
    // fields empty.
    QCOMPARE(readBytes(menu), H + "\x82\xe2\x82\xdc\x82\xbe\x81\x40\x82\xcd\x82\xc8\x82\xb1;0;;;;;\r\n");
    QCOMPARE(tabs(window), (QList<bool>{true, true, true, true}));
    QCOMPARE(listed(window), QStringList{u"やまだ　はなこ"_qs});
    // Rows count from 1, so the first row after the header is row 1.
    QCOMPARE(app->classroom->pupilRow(), qint16(1));
    QCOMPARE(app->classroom->run().best, qint16(0));
    // The name the pupil typed stays in the box.
    QCOMPARE(find<QComboBox>(window, u"NibnibIniNameCombo"_qs)->currentText(), u"やまだ　はなこ"_qs);
}

// Each pair differs only in kana kind, letter case, character width, a trailing space or the kind
// of space. The second name must get its own row rather than match the first.
void SignInWindowTest::nearlySameNamesAreDifferentPupils_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("hiragana and katakana") << u"はなこ"_qs << u"ハナコ"_qs;
    QTest::newRow("letter case") << u"hanako"_qs << u"Hanako"_qs;
    QTest::newRow("full-width and half-width") << u"ﾊﾅｺ"_qs << u"ハナコ"_qs;
    QTest::newRow("full-width latin") << u"Hanako"_qs << u"Ｈａｎａｋｏ"_qs;
    QTest::newRow("trailing space") << u"はなこ"_qs << u"はなこ "_qs;
    QTest::newRow("ideographic space") << u"はな こ"_qs << u"はな　こ"_qs;
}

void SignInWindowTest::nearlySameNamesAreDifferentPupils()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QTemporaryDir dir;
    const QString menu = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeBytes(menu, H);
    auto app = startApp(dir.path(), false);
    QWidget* window = app->window.get();
    type(window, first);
    press(window);
    type(window, second);
    press(window);
    // The second sign-in added a new row, so it is row 2.
    QCOMPARE(app->classroom->pupilRow(), qint16(2));
    QCOMPARE(listed(window), (QStringList{first, second}));
    // Both rows appear in sign-in order, each encoded with the cp932 helper.
    QCOMPARE(readBytes(menu), H + cp932(first) + ";0;;;;;\r\n" + cp932(second) + ";0;;;;;\r\n");
    // Each finds its own row again.
    type(window, first);
    press(window);
    QCOMPARE(app->classroom->pupilRow(), qint16(1));
    // Signing in as the first pupil again adds no row. The header line plus the two rows gives
    // three CR LFs.
    QCOMPARE(readBytes(menu).count("\r\n"), 3);
}

void SignInWindowTest::pickedFromListIsTyped()
{
    QTemporaryDir dir;
    const QString menu = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    // たろう with a best run of 12 and ごはん in slot 1.
    const QByteArray bytes = H + "a;0;;;;;\r\n\x82\xbd\x82\xeb\x82\xa4;12;;\x82\xb2\x82\xcd\x82\xf1;;;\r\n";
    writeBytes(menu, bytes);
    auto app = startApp(dir.path());
    QWidget* window = app->window.get();
    Classroom& c = *app->classroom;
    auto* combo = find<QComboBox>(window, u"NibnibIniNameCombo"_qs);
    // The names are listed in file order, so the second item is the second row.
    QCOMPARE(listed(window), (QStringList{u"a"_qs, u"たろう"_qs}));

    // Picked with the keyboard from the list: no typing, so the pages do not close.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), u"たろう"_qs);
    press(window);
    // Signing in through the list finds the pupil's row and loads that row's best run and menu.
    QCOMPARE(c.pupilRow(), qint16(2));
    QCOMPARE(c.run().best, qint16(12));
    QCOMPARE(c.menu().table().slots[1].caption, u"ごはん"_qs);
    QCOMPARE(tabs(window), (QList<bool>{true, true, true, true}));

    // Typed by hand: the same pupil, the same menu, and the file as it was.
    type(window, u"たろう"_qs);
    // Typing closes the other tabs until the button is pressed again, even when the typed name is
    // the pupil already signed in.
    QCOMPARE(tabs(window), (QList<bool>{true, false, false, false}));
    press(window);
    QCOMPARE(c.pupilRow(), qint16(2));
    QCOMPARE(c.run().best, qint16(12));
    QCOMPARE(c.menu().table().slots[1].caption, u"ごはん"_qs);
    QCOMPARE(tabs(window), (QList<bool>{true, true, true, true}));
    // Signing in as an existing pupil writes nothing, so the bytes match what was written at the
    // start.
    QCOMPARE(readBytes(menu), bytes);
}

// The name holds ';', which separates a row's fields, so the app must refuse it with a notice and
// leave the file and the list untouched.
void SignInWindowTest::refusedNameIsExplained()
{
    QTemporaryDir dir;
    const QString menu = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeBytes(menu, H);
    auto app = startApp(dir.path());
    QWidget* window = app->window.get();
    type(window, u"はな;こ"_qs);
    QString shown;
    // whileModal runs the press and hands each modal widget to the lambda. Any modal that is not a
    // QMessageBox is ignored. Accepting the box lets the press return, and the QVERIFY requires
    // whileModal to report true.
    QVERIFY(whileModal([&] { press(window); },
                       [&shown](QWidget* modal) {
                           auto* box = qobject_cast<QMessageBox*>(modal);
                           if (!box)
                               return;
                           // Joining the object name and the text with '|' lets one string check
                           // both.
                           shown = box->objectName() + u'|' + box->text();
                           box->accept();
                       }));
    QVERIFY(shown.startsWith(u"NibnibNotice|"_qs));
    QVERIFY(shown.contains(noticeText(Notice::NameNotStorable)));
    QCOMPARE(tabs(window), (QList<bool>{true, false, false, false}));
    QCOMPARE(readBytes(menu), H);
    QVERIFY(listed(window).isEmpty());
}

void SignInWindowTest::typingClosesPages()
{
    QTemporaryDir dir;
    writeBytes(QDir(dir.path()).filePath(u"Nibnib.ini"_qs), H);
    auto app = startApp(dir.path(), false);
    QWidget* window = app->window.get();
    type(window, u"はなこ"_qs);
    press(window);
    QCOMPARE(tabs(window), (QList<bool>{true, true, true, true}));
    // One Backspace edits the signed-in name, and that alone closes the pages.
    QTest::keyClick(find<QComboBox>(window, u"NibnibIniNameCombo"_qs)->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(tabs(window), (QList<bool>{true, false, false, false}));
    // An emptied box and the button: the pages stay closed.
    type(window, QString());
    press(window);
    QCOMPARE(tabs(window), (QList<bool>{true, false, false, false}));
}

// Each case is added twice, once finished by Enter and once by the button, giving fourteen rows.
void SignInWindowTest::nameIsWhatWasTypedOrPicked_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("typed");   // keys, or the input method's commit when not ASCII
    QTest::addColumn<int>("downPresses"); // then picked from the list with the arrow key
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<bool>("byEnter");
    struct Case
    {
        const char* tag;
        QStringList listed;
        QString typed;
        int down;
        QString signedIn;
    };
    // Text that is a prefix, a case variant, another kana kind or another width of a listed name
    // signs in exactly what was typed. For example, "Ken" with only "Kenji" listed signs in "Ken"
    // as a new pupil. The picked case types nothing and uses two Down presses instead.
    const QList<Case> cases{
        {"prefix of a listed name", {u"Kenji"_qs}, u"Ken"_qs, 0, u"Ken"_qs},
        {"letter case", {u"Taro"_qs}, u"taro"_qs, 0, u"taro"_qs},
        {"input method commit, prefix", {u"けんじ"_qs}, u"けん"_qs, 0, u"けん"_qs},
        {"input method commit, other kana", {u"ケンジ"_qs}, u"けんじ"_qs, 0, u"けんじ"_qs},
        {"full-width listed", {u"Ｋｅｎｊｉ"_qs}, u"Ken"_qs, 0, u"Ken"_qs},
        {"listed exactly", {u"Kenji"_qs, u"Ken"_qs}, u"Ken"_qs, 0, u"Ken"_qs},
        {"picked from the list", {u"Kenji"_qs, u"Taro"_qs}, QString(), 2, u"Taro"_qs},
    };
    for (const Case& c : cases) {
        for (const bool enter : {true, false}) {
            // Row tags read like "letter case, Enter".
            QTest::addRow("%s, %s", c.tag, enter ? "Enter" : "button")
                << c.listed << c.typed << c.down << c.signedIn << enter;
        }
    }
}

void SignInWindowTest::nameIsWhatWasTypedOrPicked()
{
    QFETCH(QStringList, names);
    QFETCH(QString, typed);
    QFETCH(int, downPresses);
    QFETCH(QString, signedIn);
    QFETCH(bool, byEnter);
    QTemporaryDir dir;
    const QString menu = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    // The file starts with every listed name as a row with a best run of 0, in list order.
    QByteArray bytes = H;
    for (const QString& name : names)
        bytes += cp932(name) + ";0;;;;;\r\n";
    writeBytes(menu, bytes);
    auto app = startApp(dir.path());
    QWidget* window = app->window.get();
    // The window must be active and the line edit focused so that the key clicks and Return arrive
    // the way a pupil's keys do. QTRY_VERIFY waits, because the focus change can arrive later.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* combo = find<QComboBox>(window, u"NibnibIniNameCombo"_qs);
    combo->lineEdit()->setFocus();
    QTRY_VERIFY(combo->lineEdit()->hasFocus());
    QCOMPARE(listed(window), names);

    // Typed key by key (or committed): the box shows exactly what was typed.
    type(window, typed);
    for (int i = 0; i < downPresses; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    // Return in the line edit must sign in just as the button does.
    if (byEnter)
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    else
        press(window);

    const Classroom& c = *app->classroom;
    QCOMPARE(tabs(window), (QList<bool>{true, true, true, true}));
    QVERIFY(c.pupilRow() >= 1);
    QCOMPARE(c.records().pupil(c.pupilRow()).name, signedIn);
    QCOMPARE(combo->currentText(), signedIn);
    // The file stays as written when the signed-in name was already listed; otherwise exactly one
    // row is appended. For example, "listed exactly" leaves the bytes alone, while "prefix of a
    // listed name" appends a row for "Ken".
    QCOMPARE(readBytes(menu), names.contains(signedIn) ? bytes : bytes + cp932(signedIn) + ";0;;;;;\r\n");
}

QTEST_MAIN(SignInWindowTest)
#include "signinwindowtest.moc"
