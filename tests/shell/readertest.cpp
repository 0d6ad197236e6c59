// What a screen reader is given: every picture and button has a role and a Japanese name, and an
// answer, a change of the scoreboard line and a notice each send an event that assistive tools
// read. The events are caught where Qt hands them to the platform.
#include "core/records/recordpaths.h"
#include "tests/support/quizfixtures.h"
#include "tests/support/testsupport.h"
#include "widgets/shell/shellwindows.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

using namespace nibnib;
using namespace nibnib::test;

namespace {

struct Heard
{
    QAccessible::Event type;
    QString objectName;
    QString name;
    QString description;
};

QList<Heard> heard;

void listen(QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    if (type != QAccessible::NameChanged && type != QAccessible::DescriptionChanged &&
        type != QAccessible::Alert)
        return;
    QObject* object = event->object();
    QAccessibleInterface* face = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    heard.append({type, object ? object->objectName() : QString(),
                  face ? face->text(QAccessible::Name) : QString(),
                  face ? face->text(QAccessible::Description) : QString()});
}

bool wasHeard(QAccessible::Event type, const QString& objectName,
              const std::function<bool(const Heard&)>& what)
{
    for (const Heard& h : std::as_const(heard)) {
        if (h.type == type && h.objectName == objectName && what(h))
            return true;
    }
    return false;
}

QAccessibleInterface* face(QWidget* widget)
{
    if (!widget)
        qFatal("no such control");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    return face;
}

std::unique_ptr<App> signedIn(const QTemporaryDir& folder)
{
    writeNewRecordFiles(folder.path());
    auto app = startApp(folder.path(), true, dealing(Board));
    signInThroughWindow(*app, QStringLiteral("花子"));
    return app;
}

QLabel* quizControl(App& app, const QString& role)
{
    return find<QLabel>(app.window.get(), u"NibnibQuiz"_qs + role);
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

class ReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fixtureGroupsHold());
        // Accessibility switched on, as a running screen reader does; the events come to this
        // handler in place of the platform.
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
        QAccessible::installUpdateHandler(&listen);
    }
    void init() { heard.clear(); }

    void quizPicturesAndButtonsHaveRolesAndNames()
    {
        QTemporaryDir folder;
        auto app = signedIn(folder);
        openPage(*app, PageQuiz);
        QAccessibleInterface* food = face(quizControl(*app, u"FoodImage(0)"_qs));
        QCOMPARE(food->role(), QAccessible::Graphic);
        QCOMPARE(food->text(QAccessible::Name), u"しめじ"_qs);
        QCOMPARE(food->text(QAccessible::Description), u"食べ物 1/10"_qs);
        QVERIFY(food->state().focusable);
        QAccessibleInterface* target = face(quizControl(*app, u"EiyoImage(0)"_qs));
        QCOMPARE(target->text(QAccessible::Name), u"その他の野菜・果物（ビタミンC）"_qs);
        QCOMPARE(target->text(QAccessible::Description), u"分類する場所 2/6"_qs);
        QVERIFY(target->state().focusable);
        QAccessibleInterface* retry = face(find(app->window.get(), u"NibnibQuizRetryCommand"_qs));
        QCOMPARE(retry->role(), QAccessible::Button);
        QCOMPARE(retry->text(QAccessible::Name), u"もう一度"_qs);

        // The food in hand says so; sorted, its slot says it is empty and cannot be reached.
        click(quizControl(*app, u"FoodImage(0)"_qs));
        QCOMPARE(food->text(QAccessible::Description), u"食べ物 1/10（持っています）"_qs);
        click(quizControl(*app, u"EiyoImage(0)"_qs));
        QCOMPARE(food->text(QAccessible::Name), u"あいている場所 1"_qs);
        QVERIFY(!food->state().focusable);
    }

    void menuSlotsHaveNames()
    {
        QTemporaryDir folder;
        auto app = signedIn(folder);
        QWidget* page = openPage(*app, PageBestMenu);
        QAccessibleInterface* slot = face(find(page, u"NibnibBestImage(0)"_qs));
        QCOMPARE(slot->text(QAccessible::Name), u"あいている場所 1"_qs);
        QCOMPARE(slot->text(QAccessible::Description), u"献立の場所 1/5"_qs);
        QVERIFY(slot->state().focusable);
        app->classroom->addDish(0, 1);
        QCOMPARE(slot->text(QAccessible::Name), app->classroom->menu().table().slots[0].caption);
        QVERIFY(!slot->text(QAccessible::Name).isEmpty());
        QCOMPARE(face(find(page, u"NibnibBestOKCommand"_qs))->text(QAccessible::Name), u"献立出来上がり"_qs);
    }

    void answersAndTheScoreboardAreAnnounced()
    {
        QTemporaryDir folder;
        auto app = signedIn(folder);
        openPage(*app, PageQuiz);
        const QString scoreLabel = u"NibnibQuizScoreLabel"_qs;
        for (int slot = 0; slot < BoardSlots; ++slot) {
            click(quizControl(*app, u"FoodImage(%1)"_qs.arg(slot)));
            click(quizControl(*app, u"EiyoImage(%1)"_qs.arg(AdvancedTargets[slot])));
        }
        QVERIFY(wasHeard(QAccessible::Alert, scoreLabel, [](const Heard& h) {
            return h.description == u"せいかい：しめじ は「その他の野菜・果物（ビタミンC）」"_qs;
        }));
        QVERIFY(wasHeard(QAccessible::Alert, scoreLabel, [](const Heard& h) {
            return h.description.endsWith(u"。ぜんぶ分類できました"_qs);
        }));
        // The cleared board lengthened the run: the scoreboard line's new text is heard.
        const QString line = quizControl(*app, u"ScoreLabel"_qs)->text();
        QCOMPARE(app->classroom->run().current, qint16(1));
        QVERIFY(
            wasHeard(QAccessible::NameChanged, scoreLabel, [&](const Heard& h) { return h.name == line; }));

        heard.clear();
        click(find(app->window.get(), u"NibnibQuizRetryCommand"_qs));
        click(quizControl(*app, u"FoodImage(0)"_qs));
        click(quizControl(*app, u"EiyoImage(5)"_qs));
        QVERIFY(wasHeard(QAccessible::Alert, scoreLabel, [](const Heard& h) {
            return h.description == u"ちがいます：しめじ は「炭水化物」ではありません"_qs;
        }));
        // A second wrong answer of the same words is heard again.
        heard.clear();
        click(quizControl(*app, u"FoodImage(0)"_qs));
        click(quizControl(*app, u"EiyoImage(5)"_qs));
        QVERIFY(wasHeard(QAccessible::Alert, scoreLabel,
                         [](const Heard& h) { return h.description.startsWith(u"ちがいます"_qs); }));
        // A click on a target with nothing in hand says nothing.
        heard.clear();
        click(quizControl(*app, u"EiyoImage(0)"_qs));
        QVERIFY(!wasHeard(QAccessible::Alert, scoreLabel, [](const Heard&) { return true; }));
    }

    // The help viewer and クラスのきろく are windows of their own to a screen reader (a frame or
    // a dialog, not a part of another window), named by their titles, as the main window is.
    void ownWindowsAreWindows()
    {
        QTemporaryDir folder;
        QTemporaryDir helpFolder;
        QVERIFY(QFile::copy(QStringLiteral(NIBNIB_HELP_SOURCE),
                            helpFolder.filePath(QStringLiteral("NIBNIBHELP.HLP"))));
        setHelpSearchPath({helpFolder.path()});
        auto app = startApp(folder.path());
        QWidget* main = app->window.get();
        main->findChild<QAction*>(QStringLiteral("mnuHelpContents"))->trigger();
        main->findChild<QAction*>(QStringLiteral("mnuToolsClassRecords"))->trigger();
        setHelpSearchPath({});

        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(application);
        for (const QString& name : {u"frmMain"_qs, u"NibnibHelpViewer"_qs, u"frmClassRecords"_qs}) {
            QWidget* window = name == u"frmMain"_qs ? main : find(main, name);
            QVERIFY2(window->isWindow() && window->isVisible(), qPrintable(name));
            QAccessibleInterface* itself = face(window);
            QVERIFY2(itself->role() == QAccessible::Window || itself->role() == QAccessible::Dialog,
                     qPrintable(name));
            QCOMPARE(itself->text(QAccessible::Name), window->windowTitle());
            QVERIFY(!itself->text(QAccessible::Name).isEmpty());
            // The application lists it among its windows.
            QVERIFY2(application->indexOfChild(itself) >= 0, qPrintable(name));
        }
        // Their contents keep their own roles.
        QCOMPARE(face(find(main, u"NibnibHelpContentsCommand"_qs))->role(), QAccessible::Button);
    }

    void aNoticeIsAnnounced()
    {
        QTemporaryDir folder;
        writeBytes(recordFilePath(folder.path(), QStringLiteral("/Nibnib.ini")), menuHeaderBytes());
        auto app = startApp(folder.path());
        const bool seen = whileModal([&] { signInThroughWindow(*app, u"はな;こ"_qs); }, [](QWidget*) {});
        QVERIFY(seen);
        // The notice box raises an alert as it shows; a screen reader reads the box then.
        QVERIFY(wasHeard(QAccessible::Alert, u"NibnibNotice"_qs, [](const Heard&) { return true; }));
    }
};

QTEST_MAIN(ReaderTest)
#include "readertest.moc"
