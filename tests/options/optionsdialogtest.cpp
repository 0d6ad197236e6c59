// The data folder dialog through the main window's ﾂｰﾙ > ｵﾌﾟｼｮﾝ, the way a teacher uses it.
#include "widgets/options/optionsdialog.h"
#include "tests/support/testsupport.h"

#include <functional>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace nibnib;
using namespace nibnib::test;

namespace {

const QByteArray MenuHeader = menuHeaderBytes();
const QByteArray NewStreakFile = cp932(QStringLiteral("氏名;得点\r\n;0\r\n"));

QString label(const QString& folder)
{
    return QStringLiteral("ファイルの場所：") + QDir::toNativeSeparators(folder);
}

Volume fakeVolume(const QString& root, const QString& name = {})
{
    Volume v;
    v.rootPath = root;
    v.name = name;
    v.fileSystemType = "ext4";
    return v;
}

// The drive list offers these volumes (folders of the test standing in for drives).
struct Volumes
{
    explicit Volumes(QList<Volume> volumes)
    {
        OptionsDialog::setVolumeSource([volumes] { return volumes; });
    }
    ~Volumes() { OptionsDialog::setVolumeSource({}); }
};

// Opens ﾂｰﾙ > ｵﾌﾟｼｮﾝ, runs `drive` on the dialog and closes it afterwards whatever `drive` did
// (so a failed check cannot leave the test hanging). True when the dialog was seen.
bool withOptions(App& app, const std::function<void(OptionsDialog*)>& drive)
{
    QAction* options = app.window->findChild<QAction*>(QStringLiteral("mnuToolsOptions"));
    if (!options)
        return false;
    bool seen = false;
    whileModal([options] { options->trigger(); },
               [&](QWidget* modal) {
                   if (auto* dialog = qobject_cast<OptionsDialog*>(modal)) {
                       seen = true;
                       drive(dialog);
                   }
               });
    return seen;
}

QComboBox* driveList(QWidget* dialog)
{
    return dialog->findChild<QComboBox*>(QStringLiteral("NibnibOptionFormDrive"));
}
QTreeView* folderList(QWidget* dialog)
{
    return dialog->findChild<QTreeView*>(QStringLiteral("NibnibOptionFormDir"));
}
QString chosenLabel(QWidget* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("NibnibOptionLabel"))->text();
}
QString folderListRoot(QWidget* dialog)
{
    QTreeView* tree = folderList(dialog);
    return DataFolder::chosenFolder(
        qobject_cast<QFileSystemModel*>(tree->model())->filePath(tree->rootIndex()));
}
QString folderListCurrent(QWidget* dialog)
{
    QTreeView* tree = folderList(dialog);
    if (!tree->currentIndex().isValid())
        return folderListRoot(dialog);
    return qobject_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex());
}

// Clicks a folder in the folder list, as a teacher does.
void clickFolder(QWidget* dialog, const QString& folder)
{
    QTreeView* tree = folderList(dialog);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    const QModelIndex index = model->index(folder);
    QVERIFY2(index.isValid(), qPrintable(folder));
    tree->scrollTo(index);
    QTRY_VERIFY(tree->visualRect(index).isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    QCOMPARE(tree->currentIndex(), index);
}

// Chooses the drive whose root is this, as a teacher does in the drop-down list.
void chooseDrive(QWidget* dialog, const QString& root)
{
    QComboBox* drives = driveList(dialog);
    const int index = drives->findData(root);
    QVERIFY2(index >= 0, qPrintable(root));
    // Keyboard: Home, then Down as often as needed.
    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(drives, Qt::Key_Down);
    QCOMPARE(drives->currentIndex(), index);
}

void pressButton(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class OptionsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dialogShowsTheDataFolder()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("６年１組"));
        QVERIFY(QDir().mkpath(folder));
        const Volumes volumes({fakeVolume(root.path())});
        auto app = startApp(folder);
        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
            QCOMPARE(dialog->parentWidget(), app->window.get());
            QVERIFY(dialog->isModal());
            QCOMPARE(dialog->size(), QSize(410, 336));
            auto* frame = dialog->findChild<QGroupBox*>(QStringLiteral("NibnibOptionFrame"));
            QVERIFY(frame);
            QCOMPARE(frame->title(), QStringLiteral("ファイルの場所を決めてください"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("NibnibOptionFormDriveLabel"))->text(),
                     QStringLiteral("Drive"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("NibnibOptionFormDirLabel"))->text(),
                     QStringLiteral("Path"));
            QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
            QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(),
                     QStringLiteral("ｷｬﾝｾﾙ"));
            for (const char* name : {"NibnibOptionFormDriveLabel", "NibnibOptionFormDrive",
                                     "NibnibOptionFormDirLabel", "NibnibOptionFormDir", "NibnibOptionLabel"})
                QCOMPARE(dialog->findChild<QWidget*>(QLatin1String(name))->parentWidget(), frame);
            // The lists open on the data folder; nothing has been chosen yet.
            QCOMPARE(driveList(dialog)->currentData().toString(), root.path());
            QCOMPARE(folderListRoot(dialog), root.path());
            QCOMPARE(folderListCurrent(dialog), folder);
            QCOMPARE(chosenLabel(dialog), label(folder));
            QVERIFY(app->classroom->dataDrive().isEmpty());
            QTreeView* tree = folderList(dialog);
            QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center()));
        });
        QVERIFY(seen);
    }

    // OK on a folder without record files: it becomes the data folder, both files are made there
    // and the list of names is that folder's (empty).
    void okOnAnEmptyFolderCreatesBothFiles()
    {
        QTemporaryDir root;
        const QString classA = root.filePath(QStringLiteral("classA"));
        const QString classB = root.filePath(QStringLiteral("classB"));
        QVERIFY(QDir().mkpath(classA) && QDir().mkpath(classB));
        const QByteArray recordsA = MenuHeader + cp932(QStringLiteral("たろう;3;;;;;\r\n"));
        writeBytes(classA + QStringLiteral("/Nibnib.ini"), recordsA);
        writeBytes(classA + QStringLiteral("/Nibnib.dat"), NewStreakFile);
        const Volumes volumes({fakeVolume(root.path())});
        auto app = startApp(classA);
        QCOMPARE(app->classroom->nameList(), QStringList({QStringLiteral("たろう")}));
        QString driveText;

        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            clickFolder(dialog, classB);
            QCOMPARE(chosenLabel(dialog), label(classB));
            QCOMPARE(WindowProbe::chosenFolder(*dialog), classB);
            // Choosing a folder already remembers the drive; the data folder waits for OK.
            driveText = driveList(dialog)->currentText();
            QCOMPARE(app->classroom->dataDrive(), driveText);
            QCOMPARE(app->classroom->dataFolder(), classA);
            pressButton(dialog, "cmdOK");
            QVERIFY(!dialog->isVisible());
        });
        QVERIFY(seen);
        const Classroom& classroom = *app->classroom;
        QCOMPARE(classroom.dataFolder(), classB);
        QCOMPARE(classroom.dataDrive(), driveText);
        QCOMPARE(classroom.pupilRow(), 0);
        QCOMPARE(readBytes(classB + QStringLiteral("/Nibnib.ini")), MenuHeader);
        QCOMPARE(readBytes(classB + QStringLiteral("/Nibnib.dat")), NewStreakFile);
        QVERIFY(app->classroom->nameList().isEmpty());
        auto* names = app->window->findChild<QComboBox*>(QStringLiteral("NibnibIniNameCombo"));
        QVERIFY(names);
        QCOMPARE(names->count(), 0);
        QCOMPARE(readBytes(classA + QStringLiteral("/Nibnib.ini")), recordsA);
    }

    // The folder the dialog opened on is a choice like any other once the teacher has moved away
    // from it: clicking it again chooses it again.
    void backToTheDataFolder()
    {
        QTemporaryDir root;
        const QString classA = root.filePath(QStringLiteral("classA"));
        const QString classB = root.filePath(QStringLiteral("classB"));
        QVERIFY(QDir().mkpath(classA) && QDir().mkpath(classB));
        const Volumes volumes({fakeVolume(root.path())});
        auto app = startApp(classA);

        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            clickFolder(dialog, classB);
            QCOMPARE(chosenLabel(dialog), label(classB));
            clickFolder(dialog, classA);
            QCOMPARE(chosenLabel(dialog), label(classA));
            QCOMPARE(WindowProbe::chosenFolder(*dialog), classA);
            pressButton(dialog, "cmdOK");
        });
        QVERIFY(seen);
        QCOMPARE(app->classroom->dataFolder(), classA);
        QCOMPARE(readBytes(classA + QStringLiteral("/Nibnib.ini")), MenuHeader);
        QVERIFY(QDir(classB).isEmpty());
    }

    // Cancel, Esc and the close box change no data folder; the record files are still ensured in
    // the data folder as it is.
    void cancelKeepsTheFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("ｷｬﾝｾﾙ") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("close box") << QStringLiteral("close");
    }
    void cancelKeepsTheFolder()
    {
        QFETCH(QString, how);
        QTemporaryDir root;
        const QString classA = root.filePath(QStringLiteral("classA"));
        const QString classB = root.filePath(QStringLiteral("classB"));
        QVERIFY(QDir().mkpath(classA) && QDir().mkpath(classB));
        const Volumes volumes({fakeVolume(root.path())});
        auto app = startApp(classA);

        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            clickFolder(dialog, classB);
            QCOMPARE(chosenLabel(dialog), label(classB));
            if (how == QLatin1String("button"))
                pressButton(dialog, "cmdCancel");
            else if (how == QLatin1String("esc"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QVERIFY(dialog->close());
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        });
        QVERIFY(seen);
        QCOMPARE(app->classroom->dataFolder(), classA);
        QVERIFY(!app->classroom->dataDrive().isEmpty());
        QCOMPARE(readBytes(classA + QStringLiteral("/Nibnib.ini")), MenuHeader);
        QCOMPARE(readBytes(classA + QStringLiteral("/Nibnib.dat")), NewStreakFile);
        QVERIFY(QDir(classB).isEmpty());
    }

    // Choosing another drive shows its root without a trailing separator; OK puts the record files
    // directly into that root, and the next opening shows that drive and folder again.
    void anotherDrivesRoot()
    {
        QTemporaryDir disk;
        QTemporaryDir stick;
        const QString folder = disk.filePath(QStringLiteral("records"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(stick.filePath(QStringLiteral("old"))));
        // The stick is reported with a separator at the end of its root, as drive roots are.
        const QString stickRoot = stick.path() + QLatin1Char('/');
        const Volumes volumes({fakeVolume(disk.path()), fakeVolume(stickRoot, QStringLiteral("USB"))});
        auto app = startApp(folder);

        bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            chooseDrive(dialog, stickRoot);
            QCOMPARE(driveList(dialog)->currentText(),
                     QDir::toNativeSeparators(stickRoot) + QStringLiteral(" [USB]"));
            QCOMPARE(chosenLabel(dialog), label(stick.path()));
            QCOMPARE(folderListRoot(dialog), stick.path());
            QCOMPARE(app->classroom->dataDrive(), driveList(dialog)->currentText());
            pressButton(dialog, "cmdOK");
        });
        QVERIFY(seen);
        QCOMPARE(app->classroom->dataFolder(), stick.path());
        QCOMPARE(readBytes(stick.filePath(QStringLiteral("Nibnib.ini"))), MenuHeader);
        QCOMPARE(readBytes(stick.filePath(QStringLiteral("Nibnib.dat"))), NewStreakFile);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Nibnib.ini")));

        seen = withOptions(*app, [&](OptionsDialog* dialog) {
            QCOMPARE(driveList(dialog)->currentData().toString(), stickRoot);
            QCOMPARE(folderListRoot(dialog), stick.path());
            QCOMPARE(chosenLabel(dialog), label(stick.path()));
            // Into a folder of the stick, and back to its root through the drive list.
            clickFolder(dialog, stick.filePath(QStringLiteral("old")));
            QCOMPARE(chosenLabel(dialog), label(stick.filePath(QStringLiteral("old"))));
            chooseDrive(dialog, disk.path());
            chooseDrive(dialog, stickRoot);
            QCOMPARE(chosenLabel(dialog), label(stick.path()));
            pressButton(dialog, "cmdCancel");
        });
        QVERIFY(seen);
    }

    // The system root is the one folder whose separator stays: "/" and not an empty folder.
    // Cancel after choosing it keeps the data folder, and the next opening shows the drive list on
    // the system root and the folder list on the data folder.
    void systemRootThenCancel()
    {
        QTemporaryDir stick;
        QTemporaryDir other;
        const QString folder = stick.filePath(QStringLiteral("records"));
        QVERIFY(QDir().mkpath(folder));
        if (!QDir(QStringLiteral("/")).exists())
            QSKIP("no system root on this platform");
        const Volumes volumes(
            {fakeVolume(QStringLiteral("/")), fakeVolume(stick.path(), QStringLiteral("USB"))});
        auto app = startApp(folder);

        bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            QCOMPARE(driveList(dialog)->currentData().toString(), stick.path());
            chooseDrive(dialog, QStringLiteral("/"));
            QCOMPARE(chosenLabel(dialog), QStringLiteral("ファイルの場所：/"));
            QCOMPARE(WindowProbe::chosenFolder(*dialog), QStringLiteral("/"));
            QCOMPARE(folderListRoot(dialog), QStringLiteral("/"));
            pressButton(dialog, "cmdCancel");
        });
        QVERIFY(seen);
        QCOMPARE(app->classroom->dataFolder(), folder);
        QCOMPARE(app->classroom->dataDrive(), QStringLiteral("/"));

        seen = withOptions(*app, [&](OptionsDialog* dialog) {
            QCOMPARE(driveList(dialog)->currentData().toString(), QStringLiteral("/"));
            QCOMPARE(folderListCurrent(dialog), folder);
            // Deep in the system disk's tree, the data folder is opened up and in view, its name
            // not cut at the left.
            QTreeView* tree = folderList(dialog);
            QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center()));
            QVERIFY(tree->visualRect(tree->currentIndex()).left() >= 0);
            QCOMPARE(chosenLabel(dialog), label(folder));
            QCOMPARE(WindowProbe::chosenFolder(*dialog), folder);
            pressButton(dialog, "cmdOK");
        });
        QVERIFY(seen);
        QCOMPARE(app->classroom->dataFolder(), folder);
    }

    // A folder on a WebDAV server, typed into the address box: OK takes an http or https address
    // (made whole with its "/", the user name and password encoded as typed), refuses anything
    // else, and a password over plain http to another machine, with a kind line and stays open; a
    // password typed into the address is never shown.
    void serverAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");  // the data folder after OK; empty: refused
        QTest::addColumn<QString>("shown");   // the chosen-folder line while typed
        QTest::addColumn<QString>("refusal"); // the line after OK when refused
        const QString notAnAddress =
            QStringLiteral("サーバーのフォルダーのアドレスが正しくありません。\n"
                           "http:// か https:// ではじまるアドレスを入れてください。");
        const QString inClear =
            QStringLiteral("http:// のアドレスには、パスワードを送りません（暗号化されずに送られ、"
                           "途中でだれにでも読めてしまいます）。\n"
                           "https:// ではじまるアドレスを入れてください。");
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:9/records")
                              << QStringLiteral("http://127.0.0.1:9/records/")
                              << QStringLiteral("ファイルの場所：http://127.0.0.1:9/records") << QString();
        QTest::newRow("password") << QStringLiteral(" https://kumi:himitsu@127.0.0.1:9/nibnib/records/ ")
                                  << QStringLiteral("https://kumi:himitsu@127.0.0.1:9/nibnib/records/")
                                  << QStringLiteral(
                                         "ファイルの場所：https://kumi@127.0.0.1:9/nibnib/records/")
                                  << QString();
        QTest::newRow("# / ? @ in the password")
            << QStringLiteral("https://kumi:a#b/c?d@e@school.example/records/")
            << QStringLiteral("https://kumi:a%23b%2Fc%3Fd%40e@school.example/records/")
            << QStringLiteral("ファイルの場所：https://kumi@school.example/records/") << QString();
        QTest::newRow("password over http to this machine")
            << QStringLiteral("http://kumi:himitsu@localhost:9/records/")
            << QStringLiteral("http://kumi:himitsu@localhost:9/records/")
            << QStringLiteral("ファイルの場所：http://kumi@localhost:9/records/") << QString();
        QTest::newRow("password over http to another machine")
            << QStringLiteral("http://kumi:himitsu@school.example/records/") << QString()
            << QStringLiteral("ファイルの場所：http://kumi@school.example/records/") << inClear;
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/records/") << QString()
                             << QStringLiteral("ファイルの場所：ftp://127.0.0.1/records/") << notAnAddress;
        QTest::newRow("no host") << QStringLiteral("http:///records/") << QString()
                                 << QStringLiteral("ファイルの場所：http:///records/") << notAnAddress;
    }
    void serverAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        QTemporaryDir root;
        const Volumes volumes({fakeVolume(root.path())});
        auto app = startApp(root.path());
        bool stayedOpen = false;
        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("NibnibOptionServerAddress"));
            QVERIFY(address);
            address->setFocus();
            QTest::keyClicks(address, typed);
            QCOMPARE(chosenLabel(dialog), shown.trimmed());
            pressButton(dialog, "cmdOK");
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                QCOMPARE(chosenLabel(dialog), refusal);
        });
        QVERIFY(seen);
        QCOMPARE(stayedOpen, folder.isEmpty());
        QCOMPARE(app->classroom->dataFolder(), folder.isEmpty() ? root.path() : folder);
    }

    // A folder on a server whose password holds what an address cannot hold as it is: the dialog
    // shows the address without it, and OK on the address as shown keeps the folder, password and
    // all.
    void serverAddressLeftAsShown()
    {
        QTemporaryDir root;
        const Volumes volumes({fakeVolume(root.path())});
        auto app = startApp(root.path());
        const QString folder = QStringLiteral("https://kumi:a%23b%2Fc%25@127.0.0.1:9/records/");
        app->classroom->chooseFolder(folder);
        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("NibnibOptionServerAddress"));
            QVERIFY(address);
            QCOMPARE(address->text(), QStringLiteral("https://kumi@127.0.0.1:9/records/"));
            QCOMPARE(chosenLabel(dialog),
                     QStringLiteral("ファイルの場所：https://kumi@127.0.0.1:9/records/"));
            pressButton(dialog, "cmdOK");
            QVERIFY(!dialog->isVisible());
        });
        QVERIFY(seen);
        QCOMPARE(app->classroom->dataFolder(), folder);
    }

    // OK without touching the lists keeps the data folder and its pupils; the previous pupil's
    // pages close until the next sign-in.
    void okWithoutChangesKeepsTheFolder()
    {
        QTemporaryDir root;
        const Volumes volumes({fakeVolume(root.path())});
        const QByteArray records = MenuHeader + cp932(QStringLiteral("たろう;3;;;;;\r\nはなこ;0;;;;;\r\n"));
        writeBytes(root.filePath(QStringLiteral("Nibnib.ini")), records);
        writeBytes(root.filePath(QStringLiteral("Nibnib.dat")), NewStreakFile);
        auto app = startApp(root.path());
        app->classroom->signIn(QStringLiteral("はなこ"));
        QVERIFY(WindowProbe::tabs(*app->window)->isTabEnabled(1));

        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            QCOMPARE(chosenLabel(dialog), label(root.path()));
            pressButton(dialog, "cmdOK");
        });
        QVERIFY(seen);
        QCOMPARE(app->classroom->dataFolder(), root.path());
        QCOMPARE(app->classroom->nameList(),
                 QStringList({QStringLiteral("たろう"), QStringLiteral("はなこ")}));
        QCOMPARE(app->classroom->pupilRow(), 0);
        for (int page = 1; page <= 3; ++page)
            QVERIFY(!WindowProbe::tabs(*app->window)->isTabEnabled(page));
        QCOMPARE(readBytes(root.filePath(QStringLiteral("Nibnib.ini"))), records);
    }

    // A mount table that names no volume at all (a chroot, a container): the list still offers
    // the system root and the volume that holds the data folder, and opens on the data folder.
    void noVolumeNamed()
    {
        QTemporaryDir folder;
        const Volumes volumes({});
        const QStorageInfo info(folder.path());
        const QString holder = info.isValid() ? info.rootPath() : QStringLiteral("/");
        auto app = startApp(folder.path());
        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            QComboBox* drives = driveList(dialog);
            QCOMPARE(drives->itemData(0).toString(), QStringLiteral("/"));
            QCOMPARE(drives->count(), holder == QStringLiteral("/") ? 1 : 2);
            QCOMPARE(drives->currentData().toString(), holder);
            QCOMPARE(folderListRoot(dialog), DataFolder::chosenFolder(holder));
            QCOMPARE(folderListCurrent(dialog), folder.path());
            QCOMPARE(chosenLabel(dialog), label(folder.path()));
        });
        QVERIFY(seen);
    }

    // The platform's own volumes: the one that holds a folder of this test is offered, the
    // system's pseudo file systems are not.
    void platformVolumes()
    {
        QTemporaryDir folder;
        QList<QString> roots;
        for (const Volume& v : DataFolder::dataVolumes(OptionsDialog::mountedVolumes()))
            roots.append(v.rootPath);
        // Where the mount table names no volume that holds the folder (a chroot, a container),
        // the system root holds it.
        const QStorageInfo info(folder.path());
        const QString holder = info.isValid() ? info.rootPath() : QStringLiteral("/");
        for (const QString& root : roots) {
            QVERIFY2(!root.startsWith(QStringLiteral("/proc")), qPrintable(root));
            QVERIFY2(!root.startsWith(QStringLiteral("/sys")), qPrintable(root));
        }
        const int added = int(!roots.contains(QStringLiteral("/"))) +
                          int(holder != QStringLiteral("/") && !roots.contains(holder));
        auto app = startApp(folder.path());
        const bool seen = withOptions(*app, [&](OptionsDialog* dialog) {
            // The data folder's volume is in the list even when the rules would leave it out
            // (a memory-only /tmp), so the dialog can always show where the records are now.
            QCOMPARE(driveList(dialog)->currentData().toString(), holder);
            QCOMPARE(driveList(dialog)->count(), roots.size() + added);
            QCOMPARE(chosenLabel(dialog), label(folder.path()));
        });
        QVERIFY(seen);
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "optionsdialogtest.moc"
