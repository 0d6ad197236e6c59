// クラスのきろく over a small class: opened from the menu of the shown main window, its tables,
// their sorting, the filters, the CSV it saves and the PDF it prints.
#include "core/classlog/classtable.h"
#include "core/classlog/mistakes.h"
#include "core/records/recordfilelock.h"
#include "widgets/classview/classrecordsmodels.h"
#include "widgets/classview/classrecordswindow.h"
#include "widgets/classview/mistakechart.h"
#include "widgets/classview/printdialog.h"

#include <functional>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <sys/stat.h>

// From the test support, whose header brings in the quiz pages' own names for the quiz levels.
namespace nibnib::test {
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive);
} // namespace nibnib::test

using namespace nibnib;
using namespace nibnib::test;

template <typename T = QWidget> T* find(QWidget* root, const QString& objectName)
{
    return root->findChild<T*>(objectName);
}

namespace {

const QString Fixtures = QStringLiteral(CLASSLOG_FIXTURES);
const QDateTime Noon(QDate(2026, 12, 13), QTime(12, 0));

// The class fixture's two record files and the log fixture's answers in one folder.
void fillClassFolder(const QString& folder)
{
    for (const QString& name : {QStringLiteral("Nibnib.ini"), QStringLiteral("Nibnib.dat")})
        writeBytes(folder + u'/' + name, readBytes(Fixtures + QStringLiteral("/class/") + name));
    writeBytes(folder + QStringLiteral("/Nibnib-answers.csv"),
               readBytes(Fixtures + QStringLiteral("/log/Nibnib-answers.csv")));
}

QStringList column(QTableView* view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts.append(view->model()->index(row, column).data().toString());
    return texts;
}

void clickHeader(QTableView* view, int section)
{
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class ClassRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.emplace().isValid());
        fillClassFolder(m_dir->path());
    }
    void cleanup()
    {
        setPrintModuleSearchPath({});
        m_window.reset();
        m_dir.reset();
    }

    void pupilsTable();
    void sortsNumbers_data();
    void sortsNumbers();
    void filtersChangeTheMistakes_data();
    void filtersChangeTheMistakes();
    void savesTheShownTableAsCsv_data();
    void savesTheShownTableAsCsv();
    void printsToPdf();
    void printAsksThroughTheLoadedModule_data();
    void printAsksThroughTheLoadedModule();
    void printsOnceThePrintDialogIsAccepted();
    void savesNothingUnlessTheFileDialogIsAccepted_data();
    void savesNothingUnlessTheFileDialogIsAccepted();
    void tellsWhenItCannotSave();
    void kindNotesWithoutRecords();
    void readsWhileThePupilsHoldTheLocks();
    void pupilsBeforeAnyChampion();
    void readsTheLogWhileItAnswers();
    void namesALogItCannotRead();
    void listsABoundedNumberOfPupils();
    void savedPdfHasTheUsersMode_data();
    void savedPdfHasTheUsersMode();

private:
    ClassRecordsWindow* shownWindow(const QString& folder)
    {
        m_window = std::make_unique<ClassRecordsWindow>(folder);
        m_window->setNow(Noon);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        m_window->waitForLog();
        return m_window.get();
    }

    std::optional<QTemporaryDir> m_dir;
    std::unique_ptr<ClassRecordsWindow> m_window;
};

void ClassRecordsTest::pupilsTable()
{
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    auto* view = find<QTableView>(window, QStringLiteral("tblPupils"));
    QVERIFY(view->isVisible());
    QCOMPARE(column(view, PupilTableModel::Name),
             (QStringList{QStringLiteral("たろう"), QStringLiteral("はなこ"), QStringLiteral("じろう\"J\",2"),
                          QStringLiteral("ｻｸﾗ"), QStringLiteral("まみ"), QStringLiteral("ｻｸﾗ")}));
    QCOMPARE(column(view, PupilTableModel::BestRun),
             (QStringList{u"12"_qs, u"7"_qs, u"3"_qs, u"0"_qs, u"25"_qs, u"4"_qs}));
    QCOMPARE(column(view, PupilTableModel::Score), (QStringList{u"40"_qs, {}, u"100"_qs, u"10"_qs, {}, {}}));
    QCOMPARE(column(view, PupilTableModel::Champion), (QStringList{{}, {}, {}, u"★"_qs, {}, {}}));
    QCOMPARE(view->model()->index(0, PupilTableModel::Menu).data().toString(),
             QStringLiteral("ごはん、みそしる、焼き魚"));
    QCOMPARE(view->model()->headerData(PupilTableModel::BestRun, Qt::Horizontal).toString(),
             QStringLiteral("最高記録"));
}

void ClassRecordsTest::sortsNumbers_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("tab");
    QTest::newRow("最高記録") << u"tblPupils"_qs << int(PupilTableModel::BestRun) << 0;
    QTest::newRow("得点") << u"tblPupils"_qs << int(PupilTableModel::Score) << 0;
    QTest::newRow("答えた数") << u"tblMistakes"_qs << int(MistakesTableModel::Answers) << 1;
    QTest::newRow("まちがえた割合") << u"tblMistakes"_qs << int(MistakesTableModel::Rate) << 1;
}

void ClassRecordsTest::sortsNumbers()
{
    QFETCH(QString, table);
    QFETCH(int, column);
    QFETCH(int, tab);
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    find<QTabWidget>(window, u"tabsClassRecords"_qs)->setCurrentIndex(tab);
    auto* view = find<QTableView>(window, table);
    QVERIFY(view->isVisible());
    // Both ways: each click on the heading turns the order round.
    for (int click = 0; click < 2; ++click) {
        clickHeader(view, column);
        const Qt::SortOrder order = view->horizontalHeader()->sortIndicatorOrder();
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), column);
        // Numbers as numbers ("25" after "3"); an empty cell (no menu) below every score.
        QList<double> values;
        for (const QString& text : ::column(view, column)) {
            QString number = text;
            number.remove(u'%');
            values.append(text.isEmpty() ? -1.0 : number.toDouble());
        }
        QList<double> sorted = values;
        std::stable_sort(sorted.begin(), sorted.end());
        if (order == Qt::DescendingOrder)
            std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(values, sorted);
        QVERIFY(values.first() != values.last());
    }
}

void ClassRecordsTest::filtersChangeTheMistakes_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("foods");
    QTest::addColumn<QStringList>("answers");
    const QString shimeji = u"しめじ"_qs, kabocha = u"かぼちゃ"_qs, kuromame = u"くろまめ"_qs;
    QTest::newRow("両方, すべて") << 2 << u"すべて"_qs << 2 << QStringList{shimeji, kabocha, kuromame}
                                  << QStringList{u"3"_qs, u"2"_qs, u"3"_qs};
    QTest::newRow("初級") << 0 << u"すべて"_qs << 2 << QStringList{shimeji, kuromame}
                          << QStringList{u"2"_qs, u"3"_qs};
    QTest::newRow("上級") << 1 << u"すべて"_qs << 2 << QStringList{shimeji, kabocha}
                          << QStringList{u"1"_qs, u"2"_qs};
    QTest::newRow("たろう") << 2 << u"たろう"_qs << 2 << QStringList{shimeji} << QStringList{u"2"_qs};
    QTest::newRow("今日") << 2 << u"すべて"_qs << 0 << QStringList{shimeji, kabocha, kuromame}
                          << QStringList{u"1"_qs, u"2"_qs, u"3"_qs};
    QTest::newRow("たろう, 上級: none") << 1 << u"たろう"_qs << 2 << QStringList{} << QStringList{};
}

void ClassRecordsTest::filtersChangeTheMistakes()
{
    QFETCH(int, level);
    QFETCH(QString, pupil);
    QFETCH(int, period);
    QFETCH(QStringList, foods);
    QFETCH(QStringList, answers);
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    find<QTabWidget>(window, u"tabsClassRecords"_qs)->setCurrentIndex(ClassRecordsWindow::MistakesPage);
    auto* pupils = find<QComboBox>(window, u"cmbPupil"_qs);
    // The class in file order, each name once, then whoever else the log names.
    QStringList choices;
    for (int i = 0; i < pupils->count(); ++i)
        choices.append(pupils->itemText(i));
    QCOMPARE(choices, (QStringList{u"すべて"_qs, u"たろう"_qs, u"はなこ"_qs, u"じろう\"J\",2"_qs, u"ｻｸﾗ"_qs,
                                   u"まみ"_qs, u"ふた\r\nぎょう"_qs}));
    find<QComboBox>(window, u"cmbLevel"_qs)->setCurrentIndex(level);
    pupils->setCurrentIndex(pupils->findText(pupil));
    find<QComboBox>(window, u"cmbPeriod"_qs)->setCurrentIndex(period);

    auto* view = find<QTableView>(window, u"tblMistakes"_qs);
    QCOMPARE(column(view, MistakesTableModel::Food), foods);
    QCOMPARE(column(view, MistakesTableModel::Answers), answers);
    auto* chart = find<MistakeChart>(window, u"mistakeChart"_qs);
    QCOMPARE(chart->foods().size(), foods.size()); // each of them has a mistake
    auto* note = find<QLabel>(window, u"lblMistakesNote"_qs);
    QCOMPARE(note->isVisible(), foods.isEmpty());
    QCOMPARE(view->isVisible(), !foods.isEmpty());
}

void ClassRecordsTest::savesTheShownTableAsCsv_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("defaultName");
    QTest::newRow("ひとりひとり") << 0 << u"クラスのきろく-20261213.csv"_qs;
    QTest::newRow("まちがえやすい食べ物") << 1 << u"まちがえやすい食べ物-20261213.csv"_qs;
}

void ClassRecordsTest::savesTheShownTableAsCsv()
{
    QFETCH(int, tab);
    QFETCH(QString, defaultName);
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    find<QTabWidget>(window, u"tabsClassRecords"_qs)->setCurrentIndex(tab);
    find<QComboBox>(window, u"cmbLevel"_qs)->setCurrentIndex(int(LevelFilter::Advanced));
    const QString target = m_dir->filePath(u"保存先.csv"_qs);
    QString offered;
    const bool seen = whileModal([&] { find<QPushButton>(window, u"cmdSaveCsv"_qs)->click(); },
                                 [&](QWidget* modal) {
                                     auto* dialog = qobject_cast<QFileDialog*>(modal);
                                     QVERIFY(dialog);
                                     offered = dialog->selectedFiles().value(0);
                                     dialog->selectFile(target);
                                     static_cast<QDialog*>(dialog)->accept();
                                 });
    QVERIFY(seen);
    QCOMPARE(QFileInfo(offered).fileName(), defaultName);
    QCOMPARE(QDir(QFileInfo(offered).path()), QDir(m_dir->path()));
    const QByteArray saved = readBytes(target);
    if (tab == 0) {
        // The bytes the command line writes, which the class fixture spells out.
        QCOMPARE(saved, classTableCsv(readClassTable(m_dir->path()).pupils));
        QCOMPARE(saved, readBytes(Fixtures + u"/class/expected-class.csv"_qs));
    } else {
        // The foods under the filter shown: 上級 only.
        const AnswerLogRead log = readAnswerLog(m_dir->path());
        QCOMPARE(saved,
                 mistakesCsv(mistakeTable(log.data, {LevelFilter::Advanced, {}, PeriodFilter::All, Noon})));
        QVERIFY(saved.contains("かぼちゃ"));
        QVERIFY(!saved.contains("くろまめ"));
    }
}

void ClassRecordsTest::printsToPdf()
{
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    const QString pdf = m_dir->filePath(u"きろく.pdf"_qs);
    QVERIFY(window->savePdfTo(pdf));
    const QByteArray bytes = readBytes(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY2(bytes.size() > 10000, QByteArray::number(bytes.size())); // the tables, fonts and chart
    QVERIFY(bytes.contains("/Image"));                                // the chart and its food pictures
    QVERIFY(!QApplication::activeModalWidget());
}

void ClassRecordsTest::printAsksThroughTheLoadedModule_data()
{
    QTest::addColumn<bool>("moduleThere");
    QTest::newRow("module found") << true;
    QTest::newRow("module missing") << false;
}

// 印刷... loads the print module only now: where it is found, its print dialog asks (and a cancel
// prints nothing); where it is not, the teacher is told instead of nothing happening.
void ClassRecordsTest::printAsksThroughTheLoadedModule()
{
    QFETCH(bool, moduleThere);
    QTemporaryDir empty;
    setPrintModuleSearchPath({moduleThere ? QStringLiteral(NIBNIB_PRINT_MODULE_DIR) : empty.path()});
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    QString seenName, seenTitle, told;
    QVERIFY(whileModal([&] { find<QPushButton>(window, u"cmdPrint"_qs)->click(); },
                       [&](QWidget* modal) {
                           seenName = modal->objectName();
                           seenTitle = modal->windowTitle();
                           if (auto* box = qobject_cast<QMessageBox*>(modal))
                               told = box->text();
                       }));
    if (moduleThere) {
        QCOMPARE(seenName, u"dlgPrint"_qs);
        QCOMPARE(seenTitle, u"印刷"_qs);
    } else {
        QCOMPARE(seenName, u"msgClassRecords"_qs);
        QVERIFY2(told.contains(u"印刷できませんでした"_qs), qPrintable(told));
    }
    QVERIFY(!QApplication::activeModalWidget());
}

// The dialog opens and 印刷... returns: the pages are painted on the dialog's printer only when the
// teacher prints from it, after the click has long returned.
void ClassRecordsTest::printsOnceThePrintDialogIsAccepted()
{
    setPrintModuleSearchPath({QStringLiteral(NIBNIB_PRINT_MODULE_DIR)});
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    find<QPushButton>(window, u"cmdPrint"_qs)->click();
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), window);
    QVERIFY(dialog->isVisible());
    // The teacher prints to a PDF file, which Qt's dialog lists after the system's printers.
    auto* printers = find<QComboBox>(dialog, u"printers"_qs);
    auto* fileName = find<QLineEdit>(dialog, u"filename"_qs);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(printers && fileName && buttons);
    printers->setCurrentIndex(printers->count() - 1);
    QCOMPARE(dialog->printer()->outputFormat(), QPrinter::PdfFormat);
    const QString pdf = m_dir->filePath(u"印刷.pdf"_qs);
    fileName->setText(pdf);
    QVERIFY(!QFileInfo::exists(pdf));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(readBytes(pdf).startsWith("%PDF-"));
    QVERIFY(!QApplication::activeModalWidget());
}

void ClassRecordsTest::savesNothingUnlessTheFileDialogIsAccepted_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<bool>("windowDeleted"); // rather than the dialog cancelled
    QTest::newRow("CSV, cancelled") << u"cmdSaveCsv"_qs << u"dlgSaveCsv"_qs << false;
    QTest::newRow("PDF, cancelled") << u"cmdSavePdf"_qs << u"dlgSavePdf"_qs << false;
    QTest::newRow("CSV, window deleted") << u"cmdSaveCsv"_qs << u"dlgSaveCsv"_qs << true;
    QTest::newRow("PDF, window deleted") << u"cmdSavePdf"_qs << u"dlgSavePdf"_qs << true;
}

// A file chosen in the save dialog is written only when the teacher accepts it; the dialog goes
// with its window.
void ClassRecordsTest::savesNothingUnlessTheFileDialogIsAccepted()
{
    QFETCH(QString, command);
    QFETCH(QString, dialogName);
    QFETCH(bool, windowDeleted);
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    find<QPushButton>(window, command)->click();
    QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), dialogName);
    QCOMPARE(dialog->parentWidget(), window);
    const QString target = m_dir->filePath(u"えらんだ"_qs);
    dialog->selectFile(target);
    if (windowDeleted)
        m_window.reset();
    else
        dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QCOMPARE(QDir(m_dir->path()).entryList({u"えらんだ*"_qs}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!QApplication::activeModalWidget());
}

void ClassRecordsTest::tellsWhenItCannotSave()
{
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    const QString kept = m_dir->filePath(u"まえの.pdf"_qs);
    writeBytes(kept, "an earlier PDF");
    for (const QString& path : {m_dir->filePath(u"ない/x.csv"_qs), m_dir->filePath(u"ない/x.pdf"_qs)}) {
        bool saved = true;
        QString told;
        QVERIFY(whileModal(
            [&] { saved = path.endsWith(u".csv"_qs) ? window->saveCsvTo(path) : window->savePdfTo(path); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                told = box->text();
            }));
        QVERIFY(!saved);
        QVERIFY2(told.contains(u"保存できませんでした"_qs), qPrintable(told));
        QVERIFY(!QFileInfo::exists(path));
    }
    // A PDF replaces the one there only when it is whole; nothing is left beside it.
    QVERIFY(window->savePdfTo(kept));
    QVERIFY(readBytes(kept).startsWith("%PDF-"));
    QCOMPARE(QDir(m_dir->path()).entryList({u"*.pdf"_qs}, QDir::Files | QDir::Hidden),
             QStringList{u"まえの.pdf"_qs});
}

void ClassRecordsTest::kindNotesWithoutRecords()
{
    QTemporaryDir empty;
    ClassRecordsWindow* window = shownWindow(empty.path());
    QVERIFY(window);
    QVERIFY(!QApplication::activeModalWidget()); // a note in the window, never a box
    // A folder without record files is no class's folder: nothing will appear there by itself,
    // and the notes say where the records are made rather than promise them here.
    auto* pupilsNote = find<QLabel>(window, u"lblPupilsNote"_qs);
    QVERIFY(pupilsNote->isVisible());
    find<QTabWidget>(window, u"tabsClassRecords"_qs)->setCurrentIndex(ClassRecordsWindow::MistakesPage);
    auto* logNote = find<QLabel>(window, u"lblMistakesNote"_qs);
    QVERIFY(logNote->isVisible());
    for (QLabel* note : {pupilsNote, logNote}) {
        QVERIFY2(note->text().contains(u"がありません"_qs), qPrintable(note->text()));
        QVERIFY2(note->text().contains(u"児童のパソコンで使っているデータフォルダー"_qs),
                 qPrintable(note->text()));
        QVERIFY2(!note->text().contains(u"ここに"_qs), qPrintable(note->text()));
        QVERIFY2(!note->text().contains(u"まだ"_qs), qPrintable(note->text()));
    }

    // With the record files there, the folder is the class's: answers will come.
    for (const QString& name : {QStringLiteral("Nibnib.ini"), QStringLiteral("Nibnib.dat")})
        writeBytes(empty.filePath(name), readBytes(Fixtures + QStringLiteral("/class/") + name));
    find<QPushButton>(window, u"cmdRefresh"_qs)->click();
    window->waitForLog();
    QVERIFY(logNote->text().contains(u"まだ答えのきろく"_qs));

    // The records arrive; 更新 shows them.
    fillClassFolder(empty.path());
    find<QPushButton>(window, u"cmdRefresh"_qs)->click();
    window->waitForLog();
    QVERIFY(!logNote->isVisible());
    QCOMPARE(find<QTableView>(window, u"tblPupils"_qs)->model()->rowCount(), 6);
    QCOMPARE(find<QTableView>(window, u"tblMistakes"_qs)->model()->rowCount(), 3);

    // A folder that is gone says so, and the PDF still prints with the notes.
    window->setFolder(empty.filePath(u"なし"_qs));
    window->waitForLog();
    QVERIFY(pupilsNote->text().contains(u"見つかりません"_qs));
    QVERIFY(logNote->text().contains(u"見つかりません"_qs));
    QVERIFY(window->savePdfTo(empty.filePath(u"x.pdf"_qs)));

    // A folder on a server that does not answer: told the same way, its address shown without
    // the class's password written into it.
    window->setFolder(u"http://kumi:himitsu@127.0.0.1:9/records/"_qs);
    window->waitForLog();
    QVERIFY(pupilsNote->text().contains(u"「http://kumi@127.0.0.1:9/records/」が見つかりません"_qs));
    for (QLabel* label : window->findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(u"himitsu"_qs), qPrintable(label->text()));
}

void ClassRecordsTest::readsWhileThePupilsHoldTheLocks()
{
    // Pupils' PCs in the middle of saving hold the locks of all three files: the teacher's window
    // neither waits for them nor does without the records.
    std::vector<std::unique_ptr<RecordFileLock>> locks;
    for (const QString& name : {u"Nibnib.ini"_qs, u"Nibnib.dat"_qs, u"Nibnib-answers.csv"_qs}) {
        locks.push_back(std::make_unique<RecordFileLock>(m_dir->filePath(name)));
        QCOMPARE(locks.back()->state(), RecordFileLock::State::Locked);
    }
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    QCOMPARE(find<QTableView>(window, u"tblPupils"_qs)->model()->rowCount(), 6);
    QCOMPARE(find<QTableView>(window, u"tblMistakes"_qs)->model()->rowCount(), 3);
    find<QPushButton>(window, u"cmdRefresh"_qs)->click();
    QCOMPARE(find<QTableView>(window, u"tblPupils"_qs)->model()->rowCount(), 6);
}

void ClassRecordsTest::pupilsBeforeAnyChampion()
{
    QVERIFY(QFile::remove(m_dir->filePath(u"Nibnib.dat"_qs)));
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    auto* view = find<QTableView>(window, u"tblPupils"_qs);
    QVERIFY(view->isVisible());
    QCOMPARE(column(view, PupilTableModel::Name).size(), 6);
    QCOMPARE(column(view, PupilTableModel::Champion), QStringList(6, QString()));
}

void ClassRecordsTest::readsTheLogWhileItAnswers()
{
    // Showing the window reads the two record files and starts on the log: the log is shown
    // once the window's event loop hands it over, whatever its size.
    m_window = std::make_unique<ClassRecordsWindow>(m_dir->path());
    m_window->setNow(Noon);
    m_window->show();
    QVERIFY(m_window->isReadingLog());
    QCOMPARE(find<QTableView>(m_window.get(), u"tblPupils"_qs)->model()->rowCount(), 6);
    QVERIFY(find<QLabel>(m_window.get(), u"lblMistakesNote"_qs)->text().contains(u"読んでいます"_qs));
    QVERIFY(!find<QPushButton>(m_window.get(), u"cmdSaveCsv"_qs)->isEnabled());
    // 更新 meanwhile: the earlier reading is dropped, the latest one shown.
    find<QPushButton>(m_window.get(), u"cmdRefresh"_qs)->click();
    m_window->waitForLog();
    QVERIFY(!m_window->isReadingLog());
    QVERIFY(find<QPushButton>(m_window.get(), u"cmdSaveCsv"_qs)->isEnabled());
    QCOMPARE(find<QTableView>(m_window.get(), u"tblMistakes"_qs)->model()->rowCount(), 3);
    // What was left out is said, with its count.
    const AnswerLogRead read = readAnswerLog(m_dir->path());
    QVERIFY(read.data.skippedLines > 0);
    find<QTabWidget>(m_window.get(), u"tabsClassRecords"_qs)
        ->setCurrentIndex(ClassRecordsWindow::MistakesPage);
    auto* leftOut = find<QLabel>(m_window.get(), u"lblLogLeftOut"_qs);
    QVERIFY(leftOut->isVisible());
    QVERIFY2(leftOut->text().contains(QString::number(read.data.skippedLines) + u" 行"_qs),
             qPrintable(leftOut->text()));
    // And on paper.
    QTextDocument paper;
    fillReportDocument(paper, m_window->report());
    QVERIFY(paper.toPlainText().contains(QString::number(read.data.skippedLines) + u" 行"_qs));
    // A window that goes while it reads stops the reading; nothing is handed to it after.
    find<QPushButton>(m_window.get(), u"cmdRefresh"_qs)->click();
    m_window.reset();
    QCoreApplication::processEvents();
}

void ClassRecordsTest::namesALogItCannotRead()
{
    // A log a spreadsheet saved back in a form of its own: not "no answers yet".
    writeBytes(m_dir->filePath(u"Nibnib-answers.csv"_qs),
               QByteArray("\xEF\xBB\xBF") + u"日時,氏名,レベル,食べ物,答え,正解\r\n"
                                            u"12/13/2026 9:15 AM,たろう,初級,しめじ,x,x\r\n"
                                            u"12/13/2026 9:16 AM,たろう,初級,しめじ,x,x\r\n"_qs.toUtf8());
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    find<QTabWidget>(window, u"tabsClassRecords"_qs)->setCurrentIndex(ClassRecordsWindow::MistakesPage);
    auto* note = find<QLabel>(window, u"lblMistakesNote"_qs);
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(u"読める行がありませんでした（読めない行：2）"_qs),
             qPrintable(note->text()));
    QVERIFY(!note->text().contains(u"まだ"_qs));
}

void ClassRecordsTest::listsABoundedNumberOfPupils()
{
    // A log naming thousands more pupils than a school has: the choice of pupil stops at the
    // list's bound, and their answers still count for the whole class.
    QByteArray log = readBytes(Fixtures + u"/log/Nibnib-answers.csv"_qs) + "\r\n"; // after its torn line
    const QString answer = u",初級,しめじ,おもに体の調子を整える食品,おもに体の調子を整える食品\r\n"_qs;
    for (int i = 0; i < MaxListedPupils + 100; ++i)
        log += (u"2026-12-13T09:00:00,せいと"_qs + QString::number(i) + answer).toUtf8();
    writeBytes(m_dir->filePath(u"Nibnib-answers.csv"_qs), log);
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    auto* pupils = find<QComboBox>(window, u"cmbPupil"_qs);
    // すべて, the class's five names, then the log's: its five earlier names (one of them not in
    // the class) and せいと0 on, up to the bound.
    QCOMPARE(pupils->count(), 1 + 5 + 1 + int(MaxListedPupils) - 5);
    QCOMPARE(pupils->itemText(1), u"たろう"_qs);
    QCOMPARE(pupils->itemText(pupils->count() - 1), u"せいと"_qs + QString::number(MaxListedPupils - 6));
    auto* view = find<QTableView>(window, u"tblMistakes"_qs);
    const qsizetype shimeji = column(view, MistakesTableModel::Food).indexOf(u"しめじ"_qs);
    QVERIFY(shimeji >= 0);
    QCOMPARE(column(view, MistakesTableModel::Answers).at(shimeji),
             QString::number(3 + MaxListedPupils + 100));
    find<QTabWidget>(window, u"tabsClassRecords"_qs)->setCurrentIndex(ClassRecordsWindow::MistakesPage);
    QVERIFY(find<QLabel>(window, u"lblLogLeftOut"_qs)->text().contains(u"最初の"_qs));
}

void ClassRecordsTest::savedPdfHasTheUsersMode_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("022") << 022 << 0644;
    QTest::newRow("002") << 002 << 0664;
    QTest::newRow("077") << 077 << 0600;
}

void ClassRecordsTest::savedPdfHasTheUsersMode()
{
    // A new PDF is like any new file of the teacher's: the umask decides who may read it.
    QFETCH(int, mask);
    QFETCH(int, mode);
    ClassRecordsWindow* window = shownWindow(m_dir->path());
    QVERIFY(window);
    const mode_t before = ::umask(mode_t(mask));
    const QString pdf = m_dir->filePath(u"きろく.pdf"_qs);
    const bool saved = window->savePdfTo(pdf);
    ::umask(before);
    QVERIFY(saved);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(pdf).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), mode);
}

QTEST_MAIN(ClassRecordsTest)
#include "classrecordstest.moc"
