// The splash window, the About box and the help command, through the real main window.
#include "core/base/notices.h"
#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/menu/menuscoring.h"
#include "core/quiz/quizboard.h"
#include "pictures/pictures.h"
#include "tests/support/testsupport.h"
#include "widgets/shell/datafolders.h"
#include "widgets/shell/helpviewer.h"
#include "widgets/shell/japanesefont.h"
#include "widgets/shell/shellwindows.h"

#include <functional>
#include <memory>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace nibnib;
using namespace nibnib::test;

namespace {

// The exact text the help command must show when no help file is found. helpWithoutAHelpFileSaysSo
// compares it whole, so any change to the message, including its half-width katakana and spacing,
// has to be made here too.
const QString NoHelpText =
    QStringLiteral("ﾍﾙﾌﾟの目次を表示できません。 このﾌﾟﾛｼﾞｪｸﾄに関連付けられたﾍﾙﾌﾟが存在しません。");

QAction* action(QWidget* window, const char* name)
{
    // Searches every descendant of the window for a QAction of that object name. It returns null
    // when none matches, and callers that call trigger() straight on the result depend on the name
    // existing.
    return window->findChild<QAction*>(QLatin1String(name));
}

QString labelText(QWidget* root, const char* name)
{
    auto* label = root->findChild<QLabel*>(QLatin1String(name));
    // A missing label gives a "<no name>" placeholder instead of null. A QCOMPARE against it then
    // fails with the label's name in the message rather than crashing.
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

HelpViewer* helpViewer(QWidget* window)
{
    // Null here means no help viewer was created under this window, which is what the failure
    // tests expect after an error box.
    return window->findChild<HelpViewer*>(QStringLiteral("NibnibHelpViewer"));
}

QString readHelpSource()
{
    // The path comes from the build through the NIBNIB_HELP_SOURCE macro. An unopenable file
    // yields an empty string: helpAgreesWithTheProgram rejects that up front, and
    // helpLinksLeadWithinTheFile then fails its link count.
    QFile file(QStringLiteral(NIBNIB_HELP_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class ShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's test mode redirects QStandardPaths locations to test-specific folders, so anything
        // the app writes there stays out of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        initPictures();
    }
    // Runs after each test function. It clears any search-path override, which usually points into
    // a QTemporaryDir already deleted on return, so the next test searches the default folders.
    void cleanup() { setHelpSearchPath({}); }

    void splashShowsTitleVersionAndPicture()
    {
        // Built on its own, with no main window, and checked as a top-level frameless splash.
        SplashWindow splash;
        QVERIFY(!splash.parentWidget());
        QVERIFY(splash.windowFlags().testFlag(Qt::SplashScreen));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash.size(), QSize(450, 292));
        QCOMPARE(labelText(&splash, "lblProductName"), QStringLiteral("にぶにぶ"));
        QCOMPARE(labelText(&splash, "lblPlatform"), QStringLiteral("Windows95,98"));
        QCOMPARE(labelText(&splash, "lblVersion"), QStringLiteral("Version 1.1.0"));

        auto* frame = splash.findChild<QFrame*>(QStringLiteral("fraMainFrame"));
        QVERIFY(frame);
        QCOMPARE(frame->geometry(), QRect(3, -1, 444, 290));
        // Every text is shown whole, inside the frame.
        for (const char* name : {"lblProductName", "lblPlatform", "lblVersion"}) {
            auto* label = splash.findChild<QLabel*>(QLatin1String(name));
            QCOMPARE(label->parentWidget(), frame);
            // Each label must be at least as large as its size hint, so no text is clipped with
            // the program's font. A longer caption or a larger font fails here.
            QVERIFY2(label->width() >= label->sizeHint().width() &&
                         label->height() >= label->sizeHint().height(),
                     name);
            QVERIFY2(frame->rect().contains(label->geometry()), name);
        }
        auto* image = splash.findChild<QLabel*>(QStringLiteral("NibnibSplashImage"));
        QVERIFY(image);
        QCOMPARE(image->geometry(), QRect(24, 32, 145, 177));
        // Without the resource the picture check is skipped rather than failed; the geometry
        // checks above have already run.
        if (QPixmap(QStringLiteral(":/pictures/splash.png")).isNull())
            QSKIP("the splash picture is not built into this program");
        QVERIFY(!image->pixmap().isNull());
    }

    void aboutThroughTheHelpMenu()
    {
        QTemporaryDir folder;
        auto app = startApp(folder.path());
        QWidget* window = app->window.get();
        QAction* about = action(window, "mnuHelpAbout");
        QVERIFY(about);
        // The first callable opens the dialog and the second receives the modal window that
        // appears. The returned flag says whether one appeared, so the inner checks count only
        // when seen is true.
        const bool seen = whileModal(
            [&] { about->trigger(); },
            [&](QWidget* modal) {
                QCOMPARE(modal->objectName(), QStringLiteral("frmAbout"));
                QCOMPARE(modal->parentWidget(), window);
                QVERIFY(modal->isModal());
                QCOMPARE(modal->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 Nibnib"));
                QCOMPARE(modal->size(), QSize(390, 177));
                QCOMPARE(labelText(modal, "lblTitle"), QStringLiteral("にぶにぶ"));
                QCOMPARE(labelText(modal, "lblVersion"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.1.0"));
                QCOMPARE(labelText(modal, "lblDescription"),
                         QStringLiteral("小学校の家庭科の授業に使ってください。"));
                for (const char* name : {"lblTitle", "lblVersion", "lblDescription"}) {
                    auto* label = modal->findChild<QLabel*>(QLatin1String(name));
                    // A label passes if it is tall enough either for its text wrapped at its
                    // current width or for its unwrapped size hint, which accepts both
                    // word-wrapped and single-line labels.
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()) ||
                                 label->height() >= label->sizeHint().height(),
                             name);
                }
                auto* icon = modal->findChild<QLabel*>(QStringLiteral("picIcon"));
                QVERIFY(icon);
                QCOMPARE(icon->pos(), QPoint(16, 16));
                // The icon pixmap is required only when the icon resource is built in; otherwise
                // only its position is checked.
                if (!QPixmap(QStringLiteral(":/pictures/icon.png")).isNull())
                    QVERIFY(!icon->pixmap().isNull());
                // The etched rule: white above grey, between the texts and the button.
                auto* white = modal->findChild<QFrame*>(QStringLiteral("Line1(0)"));
                auto* grey = modal->findChild<QFrame*>(QStringLiteral("Line1(1)"));
                QVERIFY(white && grey);
                // These positions are compared exactly. The ordering checks below also keep the
                // rule between the description label and the OK button.
                QCOMPARE(white->y(), 128);
                QCOMPARE(grey->y(), 136);
                QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
                QCOMPARE(grey->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
                auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cmdOK"));
                QVERIFY(ok);
                QCOMPARE(ok->text(), QStringLiteral("OK"));
                QVERIFY(ok->isDefault());
                QVERIFY(white->y() > modal->findChild<QLabel*>(QStringLiteral("lblDescription"))->y());
                QVERIFY(ok->y() > grey->y());
                // Clicking OK must hide the box before the callback returns. The check after
                // whileModal confirms that no modal window is left active.
                QTest::mouseClick(ok, Qt::LeftButton);
                QVERIFY(!modal->isVisible());
            });
        QVERIFY(seen);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aboutClosesWithEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Return and keypad Enter both trigger the default OK button and accept; Escape takes
        // QDialog's reject path.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void aboutClosesWithEnterAndEsc()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        // A bare owner widget gives the About box a parent, as in the app, without starting a
        // whole main window.
        QWidget owner;
        AboutDialog about(&owner);
        int closedWith = -1;
        // Starts at -1 so that "never finished" cannot be mistaken for QDialog::Rejected (0) or
        // Accepted (1). The finished signal overwrites it with the result code.
        connect(&about, &QDialog::finished, this, [&closedWith](int result) { closedWith = result; });
        const bool seen = whileModal([&] { about.open(); },
                                     [&](QWidget* modal) {
                                         QCOMPARE(modal, &about);
                                         QTest::keyClick(modal, Qt::Key(key));
                                     });
        QVERIFY(seen);
        QCOMPARE(closedWith, result);
    }

    void helpWithoutAHelpFileSaysSo()
    {
        QTemporaryDir folder;
        QTemporaryDir nowhere;
        // A folder of that name is not a help file.
        QVERIFY(QDir(nowhere.path()).mkdir(QStringLiteral("NIBNIBHELP.HLP")));
        setHelpSearchPath({nowhere.path()});
        // Checked before the app starts, so a failure here points at the search rather than at the
        // window.
        QVERIFY(findHelpFile().isEmpty());
        auto app = startApp(folder.path());
        QWidget* window = app->window.get();
        const bool seen =
            whileModal([&] { action(window, "mnuHelpContents")->trigger(); },
                       [&](QWidget* modal) {
                           auto* box = qobject_cast<QMessageBox*>(modal);
                           QVERIFY(box);
                           QCOMPARE(box->text(), NoHelpText);
                           QCOMPARE(box->icon(), QMessageBox::Information);
                           // The box takes the main window's title, unlike the viewer-error box
                           // below, which expects only the program name.
                           QCOMPARE(box->windowTitle(), window->windowTitle());
                           QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
                           QCOMPARE(box->parentWidget(), window);
                           QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                           QVERIFY(!box->isVisible());
                       });
        QVERIFY(seen);
        // Dismissing the box must leave no viewer behind and the main window still usable.
        QVERIFY(!helpViewer(window));
        QVERIFY(window->isEnabled());
    }

    void helpShowsTheHelpFileInItsOwnWindow()
    {
        QTemporaryDir folder;
        QTemporaryDir helpFolder;
        QVERIFY(QFile::copy(QStringLiteral(NIBNIB_HELP_SOURCE),
                            helpFolder.filePath(QStringLiteral("NIBNIBHELP.HLP"))));
        setHelpSearchPath({helpFolder.path()});
        auto app = startApp(folder.path());
        QWidget* window = app->window.get();
        // A false result means the help command opened no modal window. The viewer is looked up
        // afterwards as an ordinary non-modal child window.
        const bool modal = whileModal([&] { action(window, "mnuHelpContents")->trigger(); }, [](QWidget*) {});
        QVERIFY2(!modal, "the help must not stop the main window");
        HelpViewer* viewer = helpViewer(window);
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->isWindow());
        QVERIFY(!viewer->isModal());
        QCOMPARE(viewer->parentWidget(), window);
        QVERIFY(viewer->windowTitle().contains(QStringLiteral("にぶにぶ")));
        const QString shown = viewer->browser()->toPlainText();
        for (const QString& part :
             {QStringLiteral("氏名の入力終了"), QStringLiteral("栄養クイズ(初級)"),
              QStringLiteral("連続正解"), QStringLiteral("100点"), QStringLiteral("ﾂｰﾙ"),
              QStringLiteral("共有フォルダー"), QStringLiteral("Nibnib.ini"), QStringLiteral("Nibnib.dat")})
            QVERIFY2(shown.contains(part), qPrintable(part));
        for (int digit = 1; digit <= GroupCount; ++digit)
            QVERIFY(shown.contains(nutrientGroup(digit)->shortName));

        // A second request shows the same window again, at its contents.
        viewer->browser()->scrollToAnchor(QStringLiteral("files"));
        // Closing and triggering again must reuse the one viewer; the child count of 1 proves no
        // second viewer was built. Scrolling beforehand moves away from the start, but only reuse
        // and visibility are asserted.
        viewer->close();
        action(window, "mnuHelpContents")->trigger();
        QCOMPARE(window->findChildren<HelpViewer*>().size(), 1);
        QVERIFY(viewer->isVisible());

        // The main window's pupil can go on while the help is open; closing the main window
        // closes the help too.
        QVERIFY(window->isEnabled());
        // The viewer is a child window of the main window, so closing the main window must hide it
        // too.
        window->close();
        QVERIFY(!viewer->isVisible());
    }

    void helpLinksLeadWithinTheFile()
    {
        QTemporaryDir helpFolder;
        QVERIFY(QFile::copy(QStringLiteral(NIBNIB_HELP_SOURCE),
                            helpFolder.filePath(QStringLiteral("NIBNIBHELP.HLP"))));
        setHelpSearchPath({helpFolder.path()});
        QWidget owner;
        // Called directly with a bare owner, which bypasses the main window and its menu.
        showHelpContents(&owner);
        HelpViewer* viewer = helpViewer(&owner);
        QVERIFY(viewer);
        // Every link of the contents names a place in the document.
        const QString html = readHelpSource();
        // Captures the lowercase anchor names of same-document links. Each needs a matching named
        // anchor: href="#menu" requires <a name="menu"> in the same text.
        const QRegularExpression link(QStringLiteral("href=\"#([a-z]+)\""));
        int links = 0;
        for (const auto& match : link.globalMatch(html)) {
            ++links;
            QVERIFY2(html.contains(QStringLiteral("<a name=\"%1\">").arg(match.captured(1))),
                     qPrintable(match.captured(1)));
        }
        // Guards against the pattern silently matching nothing, for example if links switch to
        // single quotes, which would make the loop above pass vacuously.
        QVERIFY(links >= 7);
        auto* back = viewer->findChild<QPushButton*>(QStringLiteral("NibnibHelpBackCommand"));
        QVERIFY(back);
        // There is no history before any navigation. Setting the source to an anchor adds an
        // entry, which must enable the back button.
        QVERIFY(!back->isEnabled());
        viewer->browser()->setSource(QUrl(QStringLiteral("#menu")));
        QVERIFY(back->isEnabled());
    }

    void helpViewerErrorsAreShown_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("not UTF-8") << QByteArray("<html><body>\x82\xD0\x82\xE7\x82\xAA\x82\xC8</body></html>")
                                   << false;
        // The explicit length of 9 is needed because the literal starts with a zero byte. The
        // char* constructor would stop there and give an empty array.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02<html>", 9) << false;
        QTest::newRow("cannot be opened") << QByteArray("<html></html>") << true;
    }
    void helpViewerErrorsAreShown()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, unreadable);
        QTemporaryDir helpFolder;
        const QString path = helpFolder.filePath(QStringLiteral("NIBNIBHELP.HLP"));
        writeBytes(path, contents);
        if (unreadable) {
            // An empty permission set makes the file unreadable for ordinary users. If the open
            // below still succeeds, the row is skipped instead of failed.
            QFile::setPermissions(path, QFileDevice::Permissions());
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user can read any file (root)");
        }
        setHelpSearchPath({helpFolder.path()});
        QWidget owner;
        // The expected box title below is the program name alone, without the version part of this
        // owner title.
        owner.setWindowTitle(QStringLiteral("にぶにぶ    Ver1.1.0"));
        const bool seen = whileModal(
            [&] { showHelpContents(&owner); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("にぶにぶ"));
                QVERIFY2(box->text().contains(QStringLiteral("ﾍﾙﾌﾟ ﾌｧｲﾙ")), qPrintable(box->text()));
                // The message must name the failing file with the platform's native separators.
                QVERIFY2(box->text().contains(QDir::toNativeSeparators(path)), qPrintable(box->text()));
                QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
                QTest::keyClick(box, Qt::Key_Return);
            });
        QVERIFY(seen);
        QVERIFY(!helpViewer(&owner));
    }

    void helpFileIsFoundInSearchOrder()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QString name = QStringLiteral("NIBNIBHELP.HLP");
        writeBytes(second.filePath(name), "<html>second</html>");
        setHelpSearchPath({first.path(), second.path()});
        // With only the second folder holding the file, that file is found and returned as an
        // absolute path.
        QCOMPARE(findHelpFile(), QFileInfo(second.filePath(name)).absoluteFilePath());
        writeBytes(first.filePath(name), "<html>first</html>");
        // Once both folders hold the file, the earlier entry in the search path wins.
        QCOMPARE(findHelpFile(), QFileInfo(first.filePath(name)).absoluteFilePath());

        // Without an override: beside the program first, then the installed data folder and the
        // data folder relative to the program.
        setHelpSearchPath({});
        const QStringList folders = helpSearchPath();
        QCOMPARE(folders, programDataFolders());
        // With no override, the program's own folder comes first. The cleaned relative entry means
        // a program in /opt/x/bin also searches /opt/x/share/nibnib.
        QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
        QVERIFY(folders.contains(
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/nibnib"))));
    }

    // The program draws every text it has in its own cut of Noto Sans CJK JP (beside this test as
    // beside the program): a character the cut lacks would be drawn from the system's whole font,
    // loaded for it. Bold text has the cut's bold face, loaded when a window with bold text opens,
    // not the regular glyphs thickened.
    void everyTextIsInTheProgramsFont()
    {
        const QFont before = QApplication::font();
        useJapaneseFont(*qApp);
        const QFont font = QApplication::font();
        // useJapaneseFont changes the application-wide font. Restoring the previous one keeps this
        // test from altering later ones, while the local copy is kept for checking.
        QApplication::setFont(before);
        QCOMPARE(font.family(), QStringLiteral("Noto Sans CJK JP CP932"));

        // Tags are stripped with a plain pattern, so entity text such as "&amp;" stays in and its
        // characters are checked as well.
        QStringList texts{readHelpSource().remove(QRegularExpression(QStringLiteral("<[^>]*>")))};
        for (int position = 1; position <= FoodCatalogue::count(); ++position)
            texts << FoodCatalogue::at(position)->name.toString();
        for (int list = 0; list < DishListCount; ++list) {
            texts << DishCatalogue::heading(list).toString();
            for (int position = 1; position <= DishCatalogue::count(list); ++position)
                texts << DishCatalogue::at(list, position)->name.toString();
        }
        for (int digit = 1; digit <= 6; ++digit)
            texts << nutrientGroup(digit)->introCaption.toString();
        for (const QuizLevel level : {QuizLevel::Novice, QuizLevel::Advanced})
            texts << targetCaptions(level);
        // Casts every integer from 0 up to AnswersKeptOnDevice, so all notices are covered only
        // while the enum runs contiguously from zero and that value remains its last member.
        for (int notice = 0; notice <= int(Notice::AnswersKeptOnDevice); ++notice)
            texts << noticeTitle(Notice(notice)) << noticeText(Notice(notice));
        for (const RecordsNotKept why :
             {RecordsNotKept::NoFile, RecordsNotKept::Unreadable, RecordsNotKept::TooLarge})
            texts << recordsNotKeptText(why);
        QFont bold = font;
        bold.setBold(true);
        QTemporaryDir folder;
        auto app = startApp(folder.path());
        SplashWindow splash;
        // QFontInfo reports the face that actually resolves. Regular here shows that starting the
        // app and building the splash loaded no bold face. The About box must be built only after
        // this check for the next comparison to show it loading Bold.
        QCOMPARE(QFontInfo(bold).styleName(), QStringLiteral("Regular")); // a start loads no bold
        AboutDialog about;
        QCOMPARE(QFontInfo(bold).styleName(), QStringLiteral("Bold"));
        for (QWidget* window : std::initializer_list<QWidget*>{app->window.get(), &about, &splash}) {
            for (const QLabel* label : window->findChildren<QLabel*>())
                texts << label->text() << label->toolTip();
            for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
                texts << button->text();
            for (const QAction* action : window->findChildren<QAction*>())
                texts << action->text();
            for (const QTabBar* tabs : window->findChildren<QTabBar*>()) {
                for (int tab = 0; tab < tabs->count(); ++tab)
                    texts << tabs->tabText(tab);
            }
            texts << window->windowTitle();
        }

        // A raw font checks glyphs in this one face only, with no fallback to other system fonts.
        const QRawFont regular = QRawFont::fromFont(font);
        QString missing;
        for (const QString& text : std::as_const(texts)) {
            for (const QChar c : text) {
                // Printable, non-space characters the face lacks are collected, each only once, so
                // a missing kanji used in many captions appears a single time in the failure
                // message.
                if (c.isPrint() && !c.isSpace() && !regular.supportsCharacter(c) && !missing.contains(c))
                    missing += c;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the font: ") + missing));
    }

    // The help tells the pupils the program's own rules: its example foods are in the groups the
    // quizzes check, and its example menus score what the best-menu page gives them.
    void helpAgreesWithTheProgram()
    {
        const QString html = readHelpSource();
        QVERIFY(!html.isEmpty());
        // Matches a group row: a cell with a six-digit hex background, the group's short name
        // optionally followed by a <br> and more text, then a cell of foods separated by "、".
        const QRegularExpression groupRow(QStringLiteral(
            "<td bgcolor=\"#([0-9A-Fa-f]{6})\">([^<]+)(?:<br>[^<]*)?</td>\\s*<td>([^<]+)</td>"));
        QList<int> groupsSeen;
        for (const auto& match : groupRow.globalMatch(html)) {
            // The hex colour is parsed and matched against each group's colour. An unknown colour
            // leaves group null and fails on its hex text.
            const uint colour = match.captured(1).toUInt(nullptr, 16);
            const NutrientGroup* group = nullptr;
            for (int digit = 1; digit <= GroupCount; ++digit) {
                if (nutrientGroup(digit)->colour == colour)
                    group = nutrientGroup(digit);
            }
            QVERIFY2(group, qPrintable(match.captured(1)));
            QCOMPARE(match.captured(2), group->shortName.toString());
            groupsSeen.append(group->digit);
            const QStringList foods = match.captured(3).split(QStringLiteral("、"));
            QVERIFY(foods.size() >= 3);
            for (const QString& food : foods) {
                const int position = FoodCatalogue::positionOf(food);
                // positionOf gives 0 for an unknown name, which fails here with that food's name.
                QVERIFY2(position, qPrintable(food));
                QVERIFY2(FoodCatalogue::at(position)->group == group->digit, qPrintable(food));
            }
        }
        std::sort(groupsSeen.begin(), groupsSeen.end());
        // After sorting, the list must be exactly 1 to 6, so each group has exactly one row.
        QCOMPARE(groupsSeen, QList<int>({1, 2, 3, 4, 5, 6}));

        // One or more bracketed dish names followed by は or なら, then the digits before 点 in the
        // same sentence. 「A」「B」は…70点 yields the dishes A and B and the points 70.
        const QRegularExpression example(QStringLiteral("((?:「[^」]+」)+)(?:は|なら)[^。]*?(\\d+)点"));
        int examples = 0;
        for (const auto& match : example.globalMatch(html)) {
            // Dropping the first and last bracket and splitting on 」「 turns 「A」「B」 into A and B,
            // placed in slots 0 and 1.
            const QStringList dishes = match.captured(1).mid(1).chopped(1).split(QStringLiteral("」「"));
            BestMenuTable table;
            for (int slot = 0; slot < dishes.size(); ++slot)
                QVERIFY2(table.putDish(slot, dishes[slot]), qPrintable(dishes[slot]));
            // The help's points are the score total times ten, so a total of 7 must read 70点.
            QCOMPARE(scoreMenu(table).total * 10, match.captured(2).toInt());
            ++examples;
        }
        // Exactly two examples must be found; a reworded sentence that stops matching fails here.
        QCOMPARE(examples, 2);

        // The table of how many dishes count: a row of group names, the caps in the row under it.
        const auto cells = [&](const QString& heading) {
            // Finds the row whose header cell is the given heading and collects its cell texts up
            // to the next </tr>. A missing heading gives an empty list, which then fails the size
            // checks.
            const qsizetype start = html.indexOf(QStringLiteral("<tr><th>%1</th>").arg(heading));
            if (start < 0)
                return QStringList();
            const qsizetype end = html.indexOf(QStringLiteral("</tr>"), start);
            const QRegularExpression cell(QStringLiteral("<td[^>]*>([^<]+)</td>"));
            QStringList texts;
            for (const auto& match : cell.globalMatch(html.mid(start, end - start)))
                texts.append(match.captured(1));
            return texts;
        };
        const QStringList names = cells(QStringLiteral("なかま"));
        const QStringList caps = cells(QStringLiteral("数える数"));
        QCOMPARE(names.size(), GroupCount);
        QCOMPARE(caps.size(), GroupCount);
        for (int i = 0; i < GroupCount; ++i) {
            int digit = 0;
            for (int d = 1; d <= GroupCount; ++d) {
                if (nutrientGroup(d)->shortName == names[i])
                    digit = d;
            }
            QVERIFY2(digit, qPrintable(names[i]));
            // The cap is written as a full-width digit. A cap of 2 gives '０' + 2, that is "２つまで",
            // which holds only for caps from 0 to 9.
            QCOMPARE(caps[i], QStringLiteral("%1つまで").arg(QChar(u'０' + groupCap(digit))));
        }
    }
};

QTEST_MAIN(ShellTest)
#include "shelltest.moc"
