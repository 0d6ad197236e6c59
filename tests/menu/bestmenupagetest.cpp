// The best-menu page in the real main window, driven as a pupil drives it: choosing dishes from
// the lists, pressing the table's pictures with each mouse button, the nutrient message, the
// hint dialog and the score button, starting over, leaving, and the menu coming back after a
// restart.

#include "tests/support/testsupport.h"

#include "core/catalogue/dishcatalogue.h"
#include "core/classroom/classroom.h"
#include "pictures/pictures.h"
#include "widgets/shell/mainwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>

#include <functional>

using namespace nibnib;
using namespace nibnib::test;

namespace {

// The score label's text before the menu is scored, and again after starting over: the gap before
// 点 holds no number.
const QString EmptyScore = QStringLiteral("この献立の得点は　　点でした。");

// Builds the page's numbered object names, counting from 0: slotName("NibnibBestImageCombo", 1)
// gives "NibnibBestImageCombo(1)".
QString slotName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Types the name and presses "氏名の入力終了", then chooses the best-menu tab.
void signInAndOpenBestMenu(App& app, const QString& name)
{
    signInThroughWindow(app, name);
    QTabWidget* tabs = WindowProbe::tabs(*app.window);
    // Index 3 is the best-menu tab. This is checked before opening it, so that a failed sign-in
    // shows as this message rather than as a wrong current index.
    QVERIFY2(tabs->isTabEnabled(3), "signing in opens the best-menu page");
    openPage(app, 3);
    QCOMPARE(tabs->currentIndex(), 3);
}

// Where each line of a plain-text label starts, laid out as the label lays it out: a line's
// height depends on the fonts its characters come from, an empty line's on the label's font.
QList<qreal> lineTops(const QLabel* label)
{
    // Line breaks become QChar::LineSeparator so that QTextLayout breaks there inside one
    // paragraph, as the label does.
    QTextLayout layout(QString(label->text()).replace(QLatin1Char('\n'), QChar::LineSeparator),
                       label->font());
    QList<qreal> tops;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The huge width stops any wrapping, so each created line is exactly one line of the text.
        line.setLineWidth(100000);
        line.setPosition(QPointF(0, y));
        tops.append(y);
        y += line.height();
    }
    layout.endLayout();
    return tops;
}

// What a modal window showed while it was open.
struct Modal
{
    QString objectName, title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set only for message boxes; other windows, such as the hint dialog, leave the text, icon and
    // buttons empty.
    QMessageBox::StandardButtons buttons;
    // Read while the window is open, so a test can tell whether the page scored before the window
    // or only after it closed.
    QString scoreWhileOpen;
    std::function<void(QWidget*)> more; // further looks, run while open
};

// Runs the action; each modal window it opens is looked at and closed with its OK button, and so
// is each one that closing opens. Returns what was seen, one entry per window.
QList<Modal> whileModal(QWidget* page, const std::function<void()>& action,
                        const std::function<void(QWidget*)>& look = {})
{
    QList<Modal> seen;
    action();
    // The page opens its windows without waiting for them: they are open when the action returns.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // A window that is already hidden ends the loop, and so does a tenth window, so that a
        // window that keeps reopening cannot hang the test.
        if (!modal->isVisible() || seen.size() == 10)
            break;
        Modal m;
        m.objectName = modal->objectName();
        m.title = modal->windowTitle();
        m.scoreWhileOpen = find<QLabel>(page, QStringLiteral("NibnibBestScoreLabel"))->text();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m.text = box->text();
            m.icon = box->icon();
            m.buttons = box->standardButtons();
        }
        // Runs before OK is pressed, so the look can measure the open window's layout.
        if (look)
            look(modal);
        seen.append(m);
        // A message box's own Ok button comes first, then the hint dialog's named button; a window
        // with neither is closed directly.
        QAbstractButton* ok = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            ok = box->button(QMessageBox::Ok);
        if (!ok)
            ok = modal->findChild<QPushButton*>(QStringLiteral("NibnibHintOKCommand"));
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            modal->close();
    }
    // One that its OK button did not close is closed here, so that the next test starts clean.
    if (QWidget* left = QApplication::activeModalWidget())
        left->close();
    // One entry per window, in the order they opened; an empty list means the action opened none.
    return seen;
}

} // namespace

// QtTest calls init before each test slot and cleanup after it, so every test starts with a fresh
// temporary folder, a new program, and はなこ signed in on the best-menu page.
class BestMenuPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // Declared after the folder, so the program is destroyed before its data folder; cleanup
    // resets the two in that same order.
    std::unique_ptr<App> m_app;
    // Page 3 of the window's tabs belongs to the window, so it is looked up again after every
    // restart of the program.
    QWidget* m_page = nullptr;

    QLabel* label(const char* name, int index) { return find<QLabel>(m_page, slotName(name, index)); }
    QLabel* scoreLabel() { return find<QLabel>(m_page, QStringLiteral("NibnibBestScoreLabel")); }
    QPushButton* button(const char* name) { return find<QPushButton>(m_page, QLatin1String(name)); }
    // Captions of the five table slots, left to right; a free slot reads as an empty string.
    QStringList tableCaptions()
    {
        QStringList out;
        for (int k = 0; k < 5; ++k)
            out.append(label("NibnibBestLabel", k)->text());
        return out;
    }

private Q_SLOTS:
    // Pictures are loaded once for the whole run, before the first init.
    void initTestCase() { initPictures(); }

    void init()
    {
        // Test mode points QStandardPaths at test locations, so the program does not touch the
        // user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_app = startApp(m_folder->path());
        m_app->classroom->ensureRecordFiles();
        signInAndOpenBestMenu(*m_app, QStringLiteral("はなこ"));
        m_page = WindowProbe::tabs(*m_app->window)->widget(3);
    }

    void cleanup()
    {
        // The program goes first, so nothing is left using the folder when it is deleted.
        m_app.reset();
        m_folder.reset();
    }

    void pageHoldsItsControls()
    {
        QCOMPARE(find<QWidget>(m_page, QStringLiteral("NibnibBestFrame"))->property("title").toString(),
                 QStringLiteral("最高の献立をつくりましょう"));
        const QStringList headings{u"和風"_qs, u"洋風"_qs, u"中華風/その他"_qs};
        // The number of dishes in each list. Row j of list i holds catalogue dish j + 1 of group
        // i, as the loop below checks.
        const QList<int> counts{30, 25, 29};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(label("NibnibBestMenuLabel", i)->text(), headings[i]);
            auto* combo = find<QComboBox>(m_page, slotName("NibnibBestImageCombo", i));
            QCOMPARE(combo->count(), counts[i]);
            QCOMPARE(combo->accessibleName(), headings[i]);
            QCOMPARE(combo->view()->iconSize(), QSize(64, 64));
            // No dish shows as chosen before the pupil chooses one.
            QCOMPARE(combo->currentIndex(), -1);
            QCOMPARE(combo->currentText(), QString());
            for (int j = 0; j < combo->count(); ++j) {
                QCOMPARE(combo->itemText(j), DishCatalogue::at(i, j + 1)->name.toString());
                QVERIFY(!combo->itemIcon(j).isNull());
            }
        }
        QCOMPARE(button("NibnibBestOKCommand")->text(), u"献立出来上がり"_qs);
        QCOMPARE(button("NibnibBestRetryCommand")->text(), u"もう一度"_qs);
        QCOMPARE(button("NibnibBestFinCommand")->text(), u"ベストメニュー終了"_qs);
        QCOMPARE(find<QLabel>(m_page, QStringLiteral("NibnibBestHintLabel"))->text(),
                 u"（右ボタンでクリックすると　ヒントが表示されます）"_qs);
        QCOMPARE(scoreLabel()->text(), EmptyScore);
        // Wrapped texts show all their lines.
        for (const char* name : {"NibnibBestNoteLabel", "NibnibBestHintLabel"}) {
            auto* l = find<QLabel>(m_page, QLatin1String(name));
            // The label's height for its current width is no more than its real height, so no
            // wrapped line is cut off.
            QVERIFY2(l->heightForWidth(l->width()) <= l->height(), name);
        }
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(label("NibnibBestImage", k)->size(), QSize(89, 89));
            QCOMPARE(label("NibnibBestLabel", k)->text(), QString());
        }
    }

    void sameItemChosenTwiceStandsTwice()
    {
        auto* japanese = find<QComboBox>(m_page, slotName("NibnibBestImageCombo", 0));
        // Choosing the same row twice fills two slots, because each choice takes the first free
        // slot.
        chooseDish(japanese, 5); // なべやき
        chooseDish(japanese, 5);
        QCOMPARE(japanese->currentIndex(), 5); // the list keeps showing the choice
        chooseDish(find<QComboBox>(m_page, slotName("NibnibBestImageCombo", 2)), 0); // ラーメン
        QCOMPARE(tableCaptions(),
                 (QStringList{u"なべやき"_qs, u"なべやき"_qs, u"ラーメン"_qs, QString(), QString()}));
        QCOMPARE(label("NibnibBestImage", 2)->accessibleName(), u"ラーメン"_qs);
        QVERIFY(!label("NibnibBestImage", 2)->pixmap().isNull());
    }

    void wheelOverAClosedListPlacesNothing()
    {
        auto* western = find<QComboBox>(m_page, slotName("NibnibBestImageCombo", 1));
        const QPoint centre = western->rect().center();
        // One notch down (-120) over a list that is not open must neither change the list's choice
        // nor fill a slot.
        QWheelEvent wheel(centre, western->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(western, &wheel);
        QCOMPARE(tableCaptions(), QStringList(5, QString()));
        QCOMPARE(western->currentIndex(), -1);
    }

    void pressesOnTheTable_data()
    {
        // Each row gives the slot pressed, the mouse button, whether the slot is emptied and
        // whether a message opens. Slots 0 and 1 hold ごはん and みそしる; slots 2 to 4 are free.
        QTest::addColumn<int>("slot");
        QTest::addColumn<Qt::MouseButton>("mouse");
        QTest::addColumn<bool>("freed");
        QTest::addColumn<bool>("message");
        QTest::newRow("left on a dish") << 0 << Qt::LeftButton << true << false;
        QTest::newRow("middle on a dish") << 1 << Qt::MiddleButton << true << false;
        QTest::newRow("right on a dish") << 1 << Qt::RightButton << false << true;
        QTest::newRow("left on a free slot") << 2 << Qt::LeftButton << false << false;
        QTest::newRow("middle on a free slot") << 3 << Qt::MiddleButton << false << false;
        QTest::newRow("right on a free slot") << 4 << Qt::RightButton << false << false;
    }

    void pressesOnTheTable()
    {
        QFETCH(int, slot);
        QFETCH(Qt::MouseButton, mouse);
        QFETCH(bool, freed);
        QFETCH(bool, message);
        chooseDish(m_page, u"ごはん"_qs);
        chooseDish(m_page, u"みそしる"_qs);
        // Scored first, so that the final comparison shows that pressing the table never changes
        // the score.
        QTest::mousePress(button("NibnibBestOKCommand"), Qt::LeftButton);
        QTest::mouseRelease(button("NibnibBestOKCommand"), Qt::LeftButton);
        QCOMPARE(scoreLabel()->text(), u"この献立の得点は 30点でした。"_qs);
        QStringList expected = tableCaptions();

        const QList<Modal> seen = whileModal(m_page, [&] {
            QTest::mousePress(label("NibnibBestImage", slot), mouse);
            QTest::mouseRelease(label("NibnibBestImage", slot), mouse);
        });

        QCOMPARE(seen.size(), message ? 1 : 0);
        // Only a left or middle press on a dish empties its slot; a right press on a dish only
        // shows the message.
        if (freed)
            expected[slot].clear();
        QCOMPARE(tableCaptions(), expected);
        // The slot shows a picture exactly when it holds a caption.
        QCOMPARE(label("NibnibBestImage", slot)->pixmap().isNull(), expected[slot].isEmpty());
        QCOMPARE(scoreLabel()->text(), u"この献立の得点は 30点でした。"_qs);
    }

    void nutrientMessage_data()
    {
        QTest::addColumn<QString>("dish");
        QTest::addColumn<QStringList>("lines");
        // The message is the dish name with は, a blank line, then one line per nutrient, with the
        // last followed by " を栄養に含みます。".
        QTest::newRow("お茶") << u"お茶"_qs
                              << QStringList{u"お茶は"_qs, QString(), u"ビタミンC を栄養に含みます。"_qs};
        QTest::newRow("なべやき") << u"なべやき"_qs
                                  << QStringList{u"なべやきは"_qs, QString(),
                                                 u"カロチン"_qs,   u"ビタミンC"_qs,
                                                 u"たんぱく質"_qs, u"無機質"_qs,
                                                 u"しぼう"_qs,     u"炭水化物 を栄養に含みます。"_qs};
    }

    void nutrientMessage()
    {
        QFETCH(QString, dish);
        QFETCH(QStringList, lines);
        chooseDish(m_page, dish);
        const QList<Modal> seen =
            whileModal(m_page, [&] { QTest::mousePress(label("NibnibBestImage", 0), Qt::RightButton); });
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].objectName, u"NibnibNutrientMessage"_qs);
        QCOMPARE(seen[0].title, dish);
        QCOMPARE(seen[0].text.split(QLatin1Char('\n')), lines);
        QCOMPARE(seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(tableCaptions().first(), dish); // looking does not remove
    }

    void hintDialogShowsBarsLevelWithNames()
    {
        // Five 焼き魚 fill every slot, so the お茶 that follows finds no free slot.
        for (int i = 0; i < 5; ++i)
            chooseDish(m_page, u"焼き魚"_qs);
        chooseDish(m_page, u"お茶"_qs); // a full table ignores it

        struct Look
        {
            QStringList names, bars;
            QList<qreal> nameTops, barTops;
            QString rule;
            bool levelled = false, fits = false;
        };
        QList<Look> looks;
        auto lookAtHint = [&](QWidget* dialog) {
            Look l;
            auto* names = find<QLabel>(dialog, QStringLiteral("NibnibHintTitleLabel(0)"));
            auto* bars = find<QLabel>(dialog, QStringLiteral("NibnibHintTitleLabel(1)"));
            auto* rule = find<QLabel>(dialog, QStringLiteral("NibnibHintTitleLabel(2)"));
            // With any of the three labels missing, an empty Look is stored, so that the
            // comparisons below fail instead of dereferencing a null label.
            if (!names || !bars || !rule)
                return looks.append(l);
            l.names = names->text().split(QLatin1Char('\n'));
            l.bars = bars->text().split(QLatin1Char('\n'));
            l.rule = rule->text();
            l.nameTops = lineTops(names);
            l.barTops = lineTops(bars);
            // Both columns start at the same height and lay out from the top, side by side.
            l.levelled = names->y() == bars->y() && (names->alignment() & Qt::AlignTop) &&
                         (bars->alignment() & Qt::AlignTop) && names->geometry().right() < bars->x();
            // Nothing is cut off: every label holds its text, the dialog every label.
            l.fits = true;
            for (const QLabel* label : {names, bars, rule}) {
                // A wrapping label needs the height that fits its width; any other label needs its
                // size hint.
                const QSize needed = label->wordWrap()
                                         ? QSize(label->width(), label->heightForWidth(label->width()))
                                         : label->sizeHint();
                l.fits = l.fits && needed.width() <= label->width() && needed.height() <= label->height();
            }
            for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                l.fits = l.fits && dialog->rect().contains(child->geometry());
            looks.append(l);
        };
        // A right press on the OK button shows the hint and then scores, as scoreWhileOpen shows.
        auto rightPressOnOK = [&] { QTest::mousePress(button("NibnibBestOKCommand"), Qt::RightButton); };

        QList<Modal> seen = whileModal(m_page, rightPressOnOK, lookAtHint);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].objectName, u"frmNibnibBestHint"_qs);
        QCOMPARE(seen[0].title, u"ﾋﾝﾄ"_qs);
        QCOMPARE(seen[0].scoreWhileOpen, EmptyScore); // the score comes after the hint
        QCOMPARE(scoreLabel()->text(), u"この献立の得点は 20点でした。"_qs);
        QCOMPARE(looks.size(), 1);
        const QStringList order{u"カロチン"_qs, u"ビタミンＣ"_qs, u"たんぱく質"_qs,
                                u"無機質"_qs,   u"しぼう"_qs,     u"炭水化物"_qs};
        QCOMPARE(looks[0].names.first(), u"この献立は"_qs);
        QCOMPARE(looks[0].names.last(), u"を栄養に含みます。"_qs);
        // Five 焼き魚 give five circles on the たんぱく質 line and an empty bar of "：" on every other
        // line.
        const QList<int> proteins{0, 0, 5, 0, 0, 0};
        for (int g = 0; g < 6; ++g) {
            const int line = int(looks[0].names.indexOf(order[g]));
            QVERIFY2(line > 0, qPrintable(order[g]));
            // The bar sits on the same line index as its name: "：" followed by one ○ for each
            // count.
            QCOMPARE(looks[0].bars.value(line), u"："_qs + QString(proteins[g], u'○'));
            // The bar stands level with its name, to the pixel.
            QVERIFY2(qAbs(looks[0].barTops.value(line, -100) - looks[0].nameTops.value(line)) < 1.0,
                     qPrintable(QStringLiteral("%1: bar at %2, name at %3")
                                    .arg(order[g])
                                    .arg(looks[0].barTops.value(line, -100))
                                    .arg(looks[0].nameTops.value(line))));
        }
        QCOMPARE(
            looks[0].rule,
            u"（カロチン、ビタミンC、たんぱく質、炭水化物を２つ以上、無機質、しぼうを１つ以上含むと１００点です。）"_qs);
        QVERIFY(looks[0].levelled);
        QVERIFY(looks[0].fits);

        // Opened again with another menu, it shows the new counts.
        QTest::mouseClick(button("NibnibBestRetryCommand"), Qt::LeftButton);
        for (const QString& dish :
             {u"ごはん"_qs, u"みそしる"_qs, u"焼き魚"_qs, u"法れん草おひたし"_qs, u"お茶"_qs})
            chooseDish(m_page, dish);
        seen = whileModal(m_page, rightPressOnOK, lookAtHint);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(looks.size(), 2);
        // Counts for ごはん, みそしる, 焼き魚, 法れん草おひたし and お茶, in the order of the six names above.
        const QList<int> breakfast{1, 1, 3, 1, 0, 1}; // カロチン first
        for (int g = 0; g < 6; ++g)
            QCOMPARE(looks[1].bars.value(looks[1].names.indexOf(order[g])),
                     u"："_qs + QString(breakfast[g], u'○'));
        QCOMPARE(scoreLabel()->text(), u"この献立の得点は 60点でした。"_qs);
    }

    void keyboardDoesNotScore()
    {
        chooseDish(m_page, u"なべやき"_qs);
        QPushButton* ok = button("NibnibBestOKCommand");
        // The button takes no keyboard focus. It is still given focus here, so that each key sent
        // to the button and to the window is shown to score nothing.
        QCOMPARE(ok->focusPolicy(), Qt::NoFocus);
        ok->setFocus();
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(ok, key);
            QTest::keyClick(m_app->window.get(), key);
        }
        QCOMPARE(scoreLabel()->text(), EmptyScore);
        // A middle press does score, without the hint.
        const QList<Modal> seen = whileModal(m_page, [&] { QTest::mousePress(ok, Qt::MiddleButton); });
        // A middle press opens no hint, but it does set the score.
        QVERIFY(seen.isEmpty());
        QCOMPARE(scoreLabel()->text(), u"この献立の得点は 60点でした。"_qs);
    }

    void startingOverAndLeaving()
    {
        chooseDish(m_page, u"グラタン"_qs);
        QTest::mousePress(button("NibnibBestOKCommand"), Qt::LeftButton);
        QTest::mouseRelease(button("NibnibBestOKCommand"), Qt::LeftButton);
        QTabWidget* tabs = WindowProbe::tabs(*m_app->window);
        // Leaving returns to tab 0 with all four tabs enabled; the table and score are kept.
        QTest::mouseClick(button("NibnibBestFinCommand"), Qt::LeftButton);
        QCOMPARE(tabs->currentIndex(), 0);
        for (int i = 0; i < 4; ++i)
            QVERIFY(tabs->isTabEnabled(i));
        // Coming back shows the same table and score.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
        QCOMPARE(tabs->currentIndex(), 3);
        QCOMPARE(tableCaptions().first(), u"グラタン"_qs);
        QCOMPARE(scoreLabel()->text(), u"この献立の得点は 60点でした。"_qs);

        // Starting over empties every slot and its picture, and resets the score text.
        QTest::mouseClick(button("NibnibBestRetryCommand"), Qt::LeftButton);
        QCOMPARE(tableCaptions(), QStringList(5, QString()));
        QVERIFY(label("NibnibBestImage", 0)->pixmap().isNull());
        QCOMPARE(scoreLabel()->text(), EmptyScore);
    }

    void storedMenuComesBackAfterRestart()
    {
        // A folder whose record file somebody else wrote: はなこ's menu with a gap, and a dish
        // that no list holds.
        cleanup();
        m_folder = std::make_unique<QTemporaryDir>();
        const QString path = m_folder->filePath(QStringLiteral("Nibnib.ini"));
        // はなこ's row holds a score of 4 and five menu fields. Slot 2 is blank, and カツカレー in slot 4
        // is in no list, so it reads back as a free slot.
        writeBytes(path, cp932(u"氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n"
                               u"はなこ;4;なべやき;;お茶;カツカレー;パン\r\n"_qs));
        m_app = startApp(m_folder->path());
        signInAndOpenBestMenu(*m_app, u"はなこ"_qs);
        m_page = WindowProbe::tabs(*m_app->window)->widget(3);
        QCOMPARE(tableCaptions(),
                 (QStringList{u"なべやき"_qs, QString(), u"お茶"_qs, QString(), u"パン"_qs}));
        QCOMPARE(label("NibnibBestImage", 4)->accessibleName(), u"パン"_qs);
        // The score stored in the file is not shown; the label stays empty until the menu is
        // scored.
        QCOMPARE(scoreLabel()->text(), EmptyScore);
        // The restored dishes carry their groups: the score counts them.
        QTest::mousePress(button("NibnibBestOKCommand"), Qt::LeftButton);
        // なべやき, お茶 and パン score 80 here, so their groups were restored along with their names.
        QCOMPARE(scoreLabel()->text(), u"この献立の得点は 80点でした。"_qs);

        // Change the menu, score it, close the program and start it again.
        QTest::mousePress(label("NibnibBestImage", 0), Qt::LeftButton);
        // Slot 0 was just emptied and is the first free slot, so チャーハン goes there while slots 1
        // and 3 stay free.
        chooseDish(m_page, u"チャーハン"_qs);
        QTest::mousePress(button("NibnibBestOKCommand"), Qt::LeftButton);
        // The program is closed and destroyed before it starts again, so the menu seen next can
        // only come from what was stored for はなこ.
        m_app->window->close();
        m_app.reset();
        m_app = startApp(m_folder->path());
        signInAndOpenBestMenu(*m_app, u"はなこ"_qs);
        m_page = WindowProbe::tabs(*m_app->window)->widget(3);
        // The gaps in slots 1 and 3 survive the restart, and no dish moves up to fill them.
        QCOMPARE(tableCaptions(),
                 (QStringList{u"チャーハン"_qs, QString(), u"お茶"_qs, QString(), u"パン"_qs}));
    }
};

// QTEST_MAIN makes the application object and runs every private slot as a test, each between init
// and cleanup.
QTEST_MAIN(BestMenuPageTest)
#include "bestmenupagetest.moc"
