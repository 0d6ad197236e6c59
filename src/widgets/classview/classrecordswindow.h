#pragma once
// クラスのきろく: the teacher's view of the class, read from the data folder alone — each pupil's
// records, the foods the class gets wrong and a chart of where it put them, saved as CSV or
// printed. The files are read without their locks, so pupils saving meanwhile never wait; the
// window reads them again whenever it is shown and on 更新. The two record files are small and
// read at once; the answer log, which grows all year, is read on a thread of its own while the
// window goes on answering, and shown when it has been read.

#include "core/classlog/answerlogreader.h"
#include "core/classlog/classtable.h"
#include "core/classlog/mistakes.h"
#include "widgets/classview/classrecordsprint.h"

#include <atomic>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QWidget>
#include <thread>

class QComboBox;
class QGridLayout;
class QLabel;
class QPagedPaintDevice;
class QSortFilterProxyModel;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace nibnib {

class MistakeChart;
class MistakesTableModel;
class PupilTableModel;

class ClassRecordsWindow final : public QWidget
{
    Q_OBJECT

public:
    enum Page
    {
        PupilsPage,
        MistakesPage
    };

    explicit ClassRecordsWindow(const QString& folder, QWidget* parent = nullptr);
    ~ClassRecordsWindow() override;

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);

    // The moment 今日 and この1週間 count back from; the clock's time when none is set.
    void setNow(const QDateTime& now) { m_now = now; }

    // The CSV of the page shown (ひとりひとり: every pupil; まちがえやすい食べ物: the foods under
    // the filter), and the name a save offers for it.
    QByteArray shownCsv() const;
    QString defaultCsvName() const;
    // Writes the shown page's CSV; false when it could not be written, and a message box tells
    // the teacher (it is open when this returns).
    bool saveCsvTo(const QString& path);

    // Whether the answer log is still being read; waitForLog() returns when it has been read and
    // shown (saving and printing wait for it themselves).
    bool isReadingLog() const { return m_readingLog; }
    void waitForLog();

    ClassRecordsReport report() const;
    void printTo(QPagedPaintDevice& device) const;
    // Prints into a PDF file; false, with the teacher told as above, when it could not be written.
    bool savePdfTo(const QString& path);

public Q_SLOTS:
    // Reads the records and the answer log again.
    void reload();
    // CSVで保存, 印刷, PDFで保存: each opens its dialog and returns; the file is written or the
    // pages printed once the teacher accepts it.
    void saveCsv();
    void print();
    void savePdf();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFilters(QWidget* page, QGridLayout* layout);
    void readLog();
    void showLog(quint64 reading, const std::shared_ptr<AnswerLogRead>& read);
    void stopReading();
    void fillPupilChoices();
    void refilter();
    MistakeFilter currentFilter() const;
    QString filterText() const;
    QString todayText() const;
    // Asks where to save, in a file dialog of this object name, title and file name offered;
    // once the teacher has chosen, saves there through `save`.
    void askSavePath(const QString& objectName, const QString& title, const QString& name,
                     const QString& filter, bool (ClassRecordsWindow::*save)(const QString&));
    void tellFailure(const QString& text);

    QString m_folder;
    std::optional<QDateTime> m_now;
    ClassTableRead m_class;
    AnswerLogRead m_log;
    bool m_readingLog = false;
    quint64 m_reading = 0; // the number of the latest reading; an earlier one's result is dropped
    std::thread m_logReader;
    std::atomic<bool> m_stopReading = false;
    QString m_pupilsNote;
    QString m_mistakesNote;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_folderLabel = nullptr;
    PupilTableModel* m_pupilModel = nullptr;
    QSortFilterProxyModel* m_pupilProxy = nullptr;
    QTableView* m_pupilView = nullptr;
    QStackedWidget* m_pupilStack = nullptr;
    QLabel* m_pupilEmpty = nullptr;
    MistakesTableModel* m_mistakesModel = nullptr;
    QSortFilterProxyModel* m_mistakesProxy = nullptr;
    QTableView* m_mistakesView = nullptr;
    QStackedWidget* m_mistakesStack = nullptr;
    QLabel* m_mistakesEmpty = nullptr;
    QLabel* m_skippedLabel = nullptr;
    QList<QWidget*> m_logButtons;
    MistakeChart* m_chart = nullptr;
    QComboBox* m_level = nullptr;
    QComboBox* m_pupil = nullptr;
    QComboBox* m_period = nullptr;
};

} // namespace nibnib
