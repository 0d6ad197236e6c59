/*
 * The teacher's window over a data folder. reload reads the record files at once, fills the pupils
 * table (or a note in its place), and then starts readLog. readLog reads the answer log on a
 * thread and posts the result back to showLog, which keeps it only when its number is still the
 * latest. refilter turns the log and the three filter boxes into the mistakes table, the chart and
 * their notes. Saving CSV, printing and saving PDF all wait for the log first. They then use what
 * the models and notes currently hold.
 */
#include "widgets/classview/classrecordswindow.h"

#include "core/records/devicejournal.h"
#include "core/records/recordpaths.h"
#include "pictures/pictures.h"
#include "widgets/classview/classrecordsmodels.h"
#include "widgets/classview/mistakechart.h"
#include "widgets/classview/openclassrecords.h"
#include "widgets/classview/printdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nibnib {

namespace {

// A centred, wrapping label shown in a stack in place of a table when there is nothing to list.
QLabel* noteLabel(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    return label;
}

QTableView* tableView(const QString& name, QSortFilterProxyModel* proxy)
{
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setModel(proxy);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setVisible(false);
    // File order (or the order of the mistake rate) until the teacher clicks a heading.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    return view;
}

// The proxy sorts by SortRole, where the models give numbers, so counts order as numbers. Text is
// compared by the locale.
QSortFilterProxyModel* sortingProxy(QAbstractItemModel* model, QObject* parent)
{
    auto* proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    proxy->setSortRole(SortRole);
    proxy->setSortLocaleAware(true);
    return proxy;
}

// Where the folder holds no record files, nothing will appear there by itself: the teacher is
// told where the records are made instead.
const QString ChooseTheClassFolder =
    QStringLiteral("児童のパソコンで使っているデータフォルダーを、ﾂｰﾙ > ｵﾌﾟｼｮﾝ でえらんでください。");

// Empty only when the file was read and has pupils. reload shows the table exactly when this is
// empty.
QString pupilsNote(const ClassTableRead& read)
{
    switch (read.status) {
    case ClassTableStatus::FolderMissing:
        return QStringLiteral("データフォルダー「%1」が見つかりません。\n"
                              "ﾂｰﾙ > ｵﾌﾟｼｮﾝ で、記録のあるフォルダーをえらんでください。")
            .arg(shownPath(read.path));
    case ClassTableStatus::FileMissing:
        return QStringLiteral("このフォルダーには、児童の記録（Nibnib.ini と Nibnib.dat）がありません。\n") +
               ChooseTheClassFolder;
    case ClassTableStatus::FileUnreadable:
        return QStringLiteral("記録ファイル「%1」を読めませんでした。\n"
                              "少し待ってから「更新」を押してください。")
            .arg(shownPath(read.path));
    case ClassTableStatus::Ok:
        break;
    }
    return read.pupils.isEmpty() ? QStringLiteral("まだ児童の記録がありません。\n"
                                                  "児童が名前を入れると、ここに一人ひとりの記録が出ます。")
                                 : QString();
}

// Order matters: while reading, only the reading note is shown. A bad status comes next. Then an
// empty string when there are answers, which lets refilter build the table. Last comes a note on
// why there are none.
QString logNote(const AnswerLogRead& read, bool reading, const ClassTableRead& records)
{
    if (reading)
        return QStringLiteral("答えのきろくを読んでいます…");
    switch (read.status) {
    case AnswerLogStatus::Missing:
        // Answers are kept only where the record files are.
        if (records.status == ClassTableStatus::FolderMissing)
            return pupilsNote(records);
        if (records.status == ClassTableStatus::FileMissing)
            return QStringLiteral("このフォルダーには、答えのきろく（Nibnib-answers.csv）がありません。\n") +
                   ChooseTheClassFolder;
        return QStringLiteral("まだ答えのきろく（Nibnib-answers.csv）がありません。\n"
                              "児童が名前を入れて栄養クイズに答えると、まちがえやすい食べ物がここに出ます。");
    case AnswerLogStatus::Unreadable:
        return QStringLiteral("答えのきろく（Nibnib-answers.csv）を読めませんでした。\n"
                              "少し待ってから「更新」を押してください。");
    case AnswerLogStatus::TooLarge:
        return QStringLiteral("答えのきろく（Nibnib-answers.csv）が大きすぎて読めません。\n"
                              "古いきろくは、プログラムを終了してから別のフォルダーにうつしてください。");
    case AnswerLogStatus::Ok:
        break;
    }
    if (!read.data.answers.empty())
        return {};
    // Lines were there but none could be read. %L1 groups the count the locale's way, e.g. 1,234.
    if (read.data.skippedLines > 0)
        return QStringLiteral("答えのきろく（Nibnib-answers.csv）に、答えとして読める行がありませんでした"
                              "（読めない行：%L1）。\n"
                              "表計算ソフトなどで形をかえて保存すると、読めなくなることがあります。")
            .arg(read.data.skippedLines);
    return QStringLiteral("まだ答えのきろくがありません。\n"
                          "児童が栄養クイズに答えると、ここに出ます。");
}

// What the counts leave out, said under the filters; empty when nothing is left out.
QString leftOutText(const AnswerLogData& log)
{
    QStringList lines;
    if (log.skippedLines > 0)
        lines.append(
            QStringLiteral("答えのきろくのうち %L1 行は、読めない行か、このプログラムにない食べ物の行なので、"
                           "数えていません。")
                .arg(log.skippedLines));
    // The count shown is the MaxListedPupils limit, not unlistedAnswers.
    if (log.unlistedAnswers > 0)
        lines.append(QStringLiteral("名前がとても多いので、「児童」には最初の %L1 人だけを出しています"
                                    "（ほかの人の答えも「すべて」には入っています）。")
                         .arg(MaxListedPupils));
    // Joined by newlines, which the label shows as lines and the printed report splits into
    // paragraphs.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ClassRecordsWindow::ClassRecordsWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(folder)
{
    initPictures();
    setObjectName(QStringLiteral("frmClassRecords"));
    setWindowTitle(QStringLiteral("クラスのきろく"));
    // pointSizeF() is -1 when the font was set in pixels, so 10 points is used then.
    setFont(japaneseFont(font().pointSizeF() > 0 ? font().pointSizeF() : 10));
    resize(960, 820);

    m_folderLabel = new QLabel;
    m_folderLabel->setObjectName(QStringLiteral("lblFolder"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // ひとりひとり
    m_pupilModel = new PupilTableModel(this);
    m_pupilProxy = sortingProxy(m_pupilModel, this);
    m_pupilView = tableView(QStringLiteral("tblPupils"), m_pupilProxy);
    m_pupilView->horizontalHeader()->setSectionResizeMode(PupilTableModel::Menu, QHeaderView::Stretch);
    m_pupilEmpty = noteLabel(QStringLiteral("lblPupilsNote"));
    // The view is page 0 and the note is page 1. reload switches between them with
    // setCurrentWidget.
    m_pupilStack = new QStackedWidget;
    m_pupilStack->addWidget(m_pupilView);
    m_pupilStack->addWidget(m_pupilEmpty);

    // まちがえやすい食べ物
    auto* mistakesPage = new QWidget;
    auto* mistakesLayout = new QGridLayout(mistakesPage);
    buildFilters(mistakesPage, mistakesLayout);
    m_mistakesModel = new MistakesTableModel(this);
    m_mistakesProxy = sortingProxy(m_mistakesModel, this);
    m_mistakesView = tableView(QStringLiteral("tblMistakes"), m_mistakesProxy);
    m_mistakesView->setIconSize(QSize(24, 24));
    m_mistakesView->horizontalHeader()->setSectionResizeMode(MistakesTableModel::CommonMistake,
                                                             QHeaderView::Stretch);
    m_mistakesEmpty = noteLabel(QStringLiteral("lblMistakesNote"));
    m_mistakesStack = new QStackedWidget;
    m_mistakesStack->addWidget(m_mistakesView);
    m_mistakesStack->addWidget(m_mistakesEmpty);
    m_skippedLabel = new QLabel;
    m_skippedLabel->setObjectName(QStringLiteral("lblLogLeftOut"));
    m_skippedLabel->setWordWrap(true);
    m_skippedLabel->hide();
    // Filters sit on row 0, the table and chart splitter on row 1, and this label on row 2. All of
    // them span the grid's seven columns.
    mistakesLayout->addWidget(m_skippedLabel, 2, 0, 1, 7);
    m_chart = new MistakeChart;
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_mistakesStack);
    splitter->addWidget(m_chart);
    // The chart gets three parts of the height for the table's two, and neither pane can be
    // collapsed away.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    mistakesLayout->addWidget(splitter, 1, 0, 1, 7);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabsClassRecords"));
    m_tabs->addTab(m_pupilStack, QStringLiteral("ひとりひとり"));
    m_tabs->addTab(mistakesPage, QStringLiteral("まちがえやすい食べ物"));

    // `slot` is generic so both this class's slots and QWidget::close can be connected through it.
    auto button = [this](const char* name, const QString& caption, auto slot) {
        auto* pushButton = new QPushButton(caption);
        pushButton->setObjectName(QLatin1String(name));
        connect(pushButton, &QPushButton::clicked, this, slot);
        return pushButton;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("cmdRefresh", QStringLiteral("更新"), &ClassRecordsWindow::reload));
    buttons->addStretch(1);
    // Saving and printing wait until the answer log has been read.
    m_logButtons = {button("cmdSaveCsv", QStringLiteral("CSVで保存..."), &ClassRecordsWindow::saveCsv),
                    button("cmdPrint", QStringLiteral("印刷..."), &ClassRecordsWindow::print),
                    button("cmdSavePdf", QStringLiteral("PDFで保存..."), &ClassRecordsWindow::savePdf)};
    for (QWidget* logButton : m_logButtons)
        buttons->addWidget(logButton);
#ifdef Q_OS_WASM
    // Qt for WebAssembly has no print support: the browser build shows no print button.
    for (QWidget* logButton : m_logButtons) {
        if (logButton->objectName() == QLatin1String("cmdPrint"))
            logButton->hide();
    }
#endif
    // Closing only hides the window. openClassRecords finds it again among the owner's children.
    buttons->addWidget(button("cmdClose", QStringLiteral("閉じる"), &QWidget::close));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
}

ClassRecordsWindow::~ClassRecordsWindow()
{
    // Before anything of the window goes: the reading may still be handing its result over.
    stopReading();
}

void ClassRecordsWindow::buildFilters(QWidget* page, QGridLayout* layout)
{
    auto combo = [page](const char* name, const QStringList& items) {
        auto* box = new QComboBox(page);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        return box;
    };
    // In the order of LevelFilter and PeriodFilter.
    m_level = combo("cmbLevel", {QStringLiteral("初級"), QStringLiteral("上級"), QStringLiteral("両方")});
    m_level->setCurrentIndex(int(LevelFilter::Both));
    m_pupil = combo("cmbPupil", {QStringLiteral("すべて")});
    m_pupil->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_period =
        combo("cmbPeriod", {QStringLiteral("今日"), QStringLiteral("この1週間"), QStringLiteral("すべて")});
    m_period->setCurrentIndex(int(PeriodFilter::All));
    layout->addWidget(new QLabel(QStringLiteral("レベル："), page), 0, 0);
    layout->addWidget(m_level, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("児童："), page), 0, 2);
    layout->addWidget(m_pupil, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("期間："), page), 0, 4);
    layout->addWidget(m_period, 0, 5);
    layout->setColumnStretch(6, 1);
    for (QComboBox* box : {m_level, m_pupil, m_period})
        connect(box, &QComboBox::currentIndexChanged, this, &ClassRecordsWindow::refilter);
}

void ClassRecordsWindow::setFolder(const QString& folder)
{
    // The same folder changes nothing. A hidden window only records the folder, because showEvent
    // reads it when shown.
    if (folder == m_folder)
        return;
    m_folder = folder;
    if (isVisible())
        reload();
}

void ClassRecordsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every showing reads the folder again, so a window reopened later shows what pupils have
    // saved since.
    reload();
}

void ClassRecordsWindow::reload()
{
    QString folderLine = QStringLiteral("データフォルダー：") + shownPath(m_folder);
    // Records of this PC that the folder has not taken yet are not in the tables below.
    const qsizetype waiting = DeviceJournal::ofThisDevice().count(m_folder);
    if (waiting > 0)
        folderLine += QStringLiteral("\nこのPCには、まだフォルダーに保存されていないきろくが %1 件あります"
                                     "（つながると保存されます）。")
                          .arg(waiting);
    m_folderLabel->setText(folderLine);
    // The record files are read on this thread before the log reading starts. fillPupilChoices
    // then lists the class's pupils first.
    m_class = readClassTable(m_folder);

    m_pupilsNote = pupilsNote(m_class);
    m_pupilModel->setPupils(m_class.pupils);
    m_pupilEmpty->setText(m_pupilsNote);
    m_pupilStack->setCurrentWidget(m_pupilsNote.isEmpty() ? static_cast<QWidget*>(m_pupilView)
                                                          : m_pupilEmpty);
    m_pupilView->resizeColumnsToContents();
    // Set again after resizeColumnsToContents, so the menu column goes on taking the width left
    // over.
    m_pupilView->horizontalHeader()->setSectionResizeMode(PupilTableModel::Menu, QHeaderView::Stretch);

    readLog();
}

void ClassRecordsWindow::stopReading()
{
    if (m_logReader.joinable()) {
        // The reading looks at this between pieces of the file: it ends within one piece.
        m_stopReading = true;
        m_logReader.join();
        // Reset after the join so the next reading does not stop at once.
        m_stopReading = false;
    }
}

void ClassRecordsWindow::readLog()
{
    // Only one reading runs at a time, and m_logReader is joined before it is assigned again.
    stopReading();
    // Each reading gets a new number. showLog drops any result that arrives with an older one.
    const quint64 reading = ++m_reading;
    m_log = AnswerLogRead();
    m_readingLog = true;
    for (QWidget* logButton : m_logButtons)
        logButton->setEnabled(false);
    // With m_log emptied, the choices list only the class's pupils, and refilter shows the reading
    // note.
    fillPupilChoices();
    refilter();
#if QT_CONFIG(thread)
    // The folder is captured by value, so a later setFolder does not change what this thread
    // reads.
    m_logReader = std::thread([this, reading, folder = m_folder] {
        // The result is held by a shared_ptr, so the queued call carries a pointer and copying the
        // call never copies the log.
        auto read = std::make_shared<AnswerLogRead>(readAnswerLog(folder, &m_stopReading));
        // A stopped reading posts nothing. The window either goes on to a new reading or is being
        // destroyed.
        if (m_stopReading)
            return;
        // Queued, so showLog runs in the window's own thread from its event loop, never on the
        // reading thread.
        QMetaObject::invokeMethod(
            this, [this, reading, read] { showLog(reading, read); }, Qt::QueuedConnection);
    });
#else
    // Where there are no threads (a browser), the log is read here and shown from the event loop.
    auto read = std::make_shared<AnswerLogRead>(readAnswerLog(m_folder));
    QMetaObject::invokeMethod(
        this, [this, reading, read] { showLog(reading, read); }, Qt::QueuedConnection);
#endif
}

void ClassRecordsWindow::showLog(quint64 reading, const std::shared_ptr<AnswerLogRead>& read)
{
    // A result posted before a newer reading began is ignored. The newer reading's buttons stay
    // disabled.
    if (reading != m_reading)
        return; // a reading that 更新 or another folder has overtaken
    if (m_logReader.joinable())
        m_logReader.join(); // it has handed its result over and is ending
    // The log is moved out of the shared object, not copied.
    m_log = std::move(*read);
    m_readingLog = false;
    for (QWidget* logButton : m_logButtons)
        logButton->setEnabled(true);
    fillPupilChoices();
    refilter();
}

void ClassRecordsWindow::waitForLog()
{
    if (!m_readingLog)
        return;
    // Once joined, the thread has either posted its result or stopped without one.
    if (m_logReader.joinable())
        m_logReader.join();
    // The result waits among the events posted to the window.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ClassRecordsWindow::fillPupilChoices()
{
    // The pupils of the class in file order, then anyone else the log names.
    const QString chosen = m_pupil->currentIndex() > 0 ? m_pupil->currentText() : QString();
    QStringList names;
    QSet<QString> seen;
    names.reserve(m_class.pupils.size() + m_log.data.pupils.size());
    const auto add = [&](const QString& name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    };
    for (const PupilSummary& pupil : m_class.pupils)
        add(pupil.name);
    for (const QString& name : m_log.data.pupils)
        add(name);
    // Blocked so that clearing and refilling the box does not run refilter each time. The callers
    // run it once themselves.
    const QSignalBlocker blocker(m_pupil);
    m_pupil->clear();
    m_pupil->addItem(QStringLiteral("すべて"));
    m_pupil->addItems(names);
    // The earlier choice is kept when its name is still listed. For names [あい, かい] and chosen かい,
    // indexOf gives 1 and the box index is 2. A name no longer listed gives -1 + 1 = 0, which is
    // すべて.
    m_pupil->setCurrentIndex(chosen.isEmpty() ? 0 : std::max(0, int(names.indexOf(chosen)) + 1));
}

MistakeFilter ClassRecordsWindow::currentFilter() const
{
    MistakeFilter filter;
    // Casting the combo index to the enums relies on the item order set in buildFilters.
    filter.level = LevelFilter(m_level->currentIndex());
    // すべて, at index 0, gives an empty name.
    filter.pupil = m_pupil->currentIndex() > 0 ? m_pupil->currentText() : QString();
    filter.period = PeriodFilter(m_period->currentIndex());
    // setNow fixes the moment for the periods, and without it the clock is read on each call.
    filter.now = m_now.value_or(QDateTime::currentDateTime());
    return filter;
}

QString ClassRecordsWindow::filterText() const
{
    return QStringLiteral("レベル：%1　児童：%2　期間：%3")
        .arg(m_level->currentText(), m_pupil->currentText(), m_period->currentText());
}

void ClassRecordsWindow::refilter()
{
    QList<FoodMistakes> table;
    m_mistakesNote = logNote(m_log, m_readingLog, m_class);
    // Nothing is said of left-out lines while reading or when no answer was read. logNote explains
    // those cases.
    const QString leftOut = m_readingLog || m_log.data.answers.empty() ? QString() : leftOutText(m_log.data);
    m_skippedLabel->setText(leftOut);
    m_skippedLabel->setVisible(!leftOut.isEmpty());
    // The table is built only when no note took its place. An empty result under the filters gets
    // a note of its own.
    if (m_mistakesNote.isEmpty()) {
        table = mistakeTable(m_log.data, currentFilter());
        if (table.isEmpty())
            m_mistakesNote = QStringLiteral("この条件で答えたきろくはありません。\n"
                                            "レベル・児童・期間をかえてみてください。");
    }
    m_mistakesModel->setTable(table);
    m_mistakesEmpty->setText(m_mistakesNote);
    m_mistakesStack->setCurrentWidget(m_mistakesNote.isEmpty() ? static_cast<QWidget*>(m_mistakesView)
                                                               : m_mistakesEmpty);
    // The chart is given the same table as the model, so both show the same foods.
    m_chart->setTable(table);
    m_mistakesView->resizeColumnsToContents();
    m_mistakesView->horizontalHeader()->setSectionResizeMode(MistakesTableModel::CommonMistake,
                                                             QHeaderView::Stretch);
}

QString ClassRecordsWindow::todayText() const
{
    return m_now.value_or(QDateTime::currentDateTime()).date().toString(QStringLiteral("yyyyMMdd"));
}

QByteArray ClassRecordsWindow::shownCsv() const
{
    // The mistakes CSV holds the filtered table in the model's order. The pupils CSV holds every
    // pupil read.
    if (m_tabs->currentIndex() == MistakesPage)
        return mistakesCsv(m_mistakesModel->table());
    return classTableCsv(m_pupilModel->pupils());
}

QString ClassRecordsWindow::defaultCsvName() const
{
    const QString what = m_tabs->currentIndex() == MistakesPage ? QStringLiteral("まちがえやすい食べ物")
                                                                : QStringLiteral("クラスのきろく");
    // Today's date as eight digits goes between the page's name and the suffix.
    return what + QLatin1Char('-') + todayText() + QStringLiteral(".csv");
}

void ClassRecordsWindow::tellFailure(const QString& text)
{
    auto* box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("クラスのきろく"), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("msgClassRecords"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() does not block. The box deletes itself when closed, so the caller returns with it
    // still open.
    box->open();
}

bool ClassRecordsWindow::saveCsvTo(const QString& path)
{
    waitForLog();
    QSaveFile file(path);
    // QSaveFile writes to a file beside the target and replaces the target only on commit. When
    // any step fails, nothing is committed, and a file already there is left as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(shownCsv()) >= 0 && file.commit())
        return true;
    tellFailure(QStringLiteral("「%1」に保存できませんでした。\n別の場所か別の名前をえらんでください。")
                    .arg(QDir::toNativeSeparators(path)));
    return false;
}

void ClassRecordsWindow::askSavePath(const QString& objectName, const QString& title, const QString& name,
                                     const QString& filter, bool (ClassRecordsWindow::*save)(const QString&))
{
#ifdef Q_OS_WASM
    // A page cannot write into the teacher's folders: the file is made in the page's own memory
    // and handed to the browser, which saves it among its downloads.
    Q_UNUSED(objectName);
    Q_UNUSED(title);
    Q_UNUSED(filter);
    // The file is written to the temporary folder under the offered name, read back, handed to the
    // browser and removed.
    const QString path = QDir(QDir::tempPath()).filePath(name);
    if ((this->*save)(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            QFileDialog::saveFileContent(file.readAll(), name);
        file.remove();
    }
#else
    // The dialog opens in the data folder when it exists, else in the home folder.
    const QString start = QDir(m_folder).exists() ? m_folder : QDir::homePath();
    auto* dialog = new QFileDialog(this, title, QDir(start).filePath(name), filter);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The suffix of the offered name is added when the teacher types a name without one.
    dialog->setDefaultSuffix(QFileInfo(name).suffix());
    // The save runs only once the dialog is accepted. Cancelling writes nothing.
    connect(dialog, &QDialog::accepted, this, [this, dialog, save] {
        const QStringList chosen = dialog->selectedFiles();
        if (!chosen.isEmpty())
            (this->*save)(chosen.constFirst());
    });
    dialog->open();
#endif
}

void ClassRecordsWindow::saveCsv()
{
    askSavePath(QStringLiteral("dlgSaveCsv"), QStringLiteral("CSVで保存"), defaultCsvName(),
                QStringLiteral("CSV ファイル (*.csv)"), &ClassRecordsWindow::saveCsvTo);
}

// Everything comes from what the window shows at the moment: the filtered table, the notes and the
// left-out text of the label.
ClassRecordsReport ClassRecordsWindow::report() const
{
    ClassRecordsReport report;
    report.folder = shownPath(m_folder);
    report.made = m_now.value_or(QDateTime::currentDateTime());
    report.pupils = m_pupilModel->pupils();
    report.pupilsNote = m_pupilsNote;
    report.mistakes = m_mistakesModel->table();
    report.filterText = filterText();
    report.mistakesNote = m_mistakesNote;
    report.leftOut = m_skippedLabel->text();
    return report;
}

void ClassRecordsWindow::printTo(QPagedPaintDevice& device) const
{
    printClassRecords(device, report());
}

void ClassRecordsWindow::print()
{
    // This first wait keeps the dialog from opening over a half-read log.
    waitForLog();
    // The pages are painted once the teacher has answered the dialog.
    const auto paint = [this](QPagedPaintDevice& printer) {
        // The pages are painted later, and a reading may have started again by then, so the log is
        // waited for once more.
        waitForLog();
        printTo(printer);
    };
    if (!openPrintDialog(this, QStringLiteral("クラスのきろく"), paint))
        tellFailure(QStringLiteral("印刷の部品が見つからないので、印刷できませんでした。\n"
                                   "「PDFで保存...」で保存したファイルを印刷してください。"));
}

bool ClassRecordsWindow::savePdfTo(const QString& path)
{
    // Printed beside the file first, so that a PDF already there is replaced only by a whole one;
    // a new file gets the access of any new file of the teacher's, one there keeps its own.
    waitForLog();
    QSaveFile file(path);
    bool saved = false;
    if (file.open(QIODevice::WriteOnly)) {
        {
            QPdfWriter writer(&file);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setTitle(QStringLiteral("クラスのきろく"));
            printTo(writer);
        }
        // The writer has been destroyed inside the block before this check. A file with no bytes
        // written counts as a failure.
        saved = file.error() == QFileDevice::NoError && file.pos() > 0 && file.commit();
    }
    if (saved)
        return true;
    tellFailure(QStringLiteral("「%1」に保存できませんでした。\n別の場所か別の名前をえらんでください。")
                    .arg(QDir::toNativeSeparators(path)));
    return false;
}

void ClassRecordsWindow::savePdf()
{
    const QString name = QStringLiteral("クラスのきろく-") + todayText() + QStringLiteral(".pdf");
    askSavePath(QStringLiteral("dlgSavePdf"), QStringLiteral("PDFで保存"), name,
                QStringLiteral("PDF ファイル (*.pdf)"), &ClassRecordsWindow::savePdfTo);
}

QWidget* openClassRecords(QWidget* owner, const QString& folder)
{
    // Only a direct child of the owner is reused, so each owner has at most one such window.
    auto* window = owner->findChild<ClassRecordsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new ClassRecordsWindow(folder, owner);
    } else if (window->isVisible()) {
        // Already open: raised with what the folder holds now (showing it reads it otherwise).
        if (window->folder() == folder)
            window->reload();
        else
            window->setFolder(folder);
    }
    // For a new or hidden window this only records the folder, and show() reads it through
    // showEvent. For a visible window it changes nothing, because the branch above already used
    // this folder.
    window->setFolder(folder);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace nibnib
