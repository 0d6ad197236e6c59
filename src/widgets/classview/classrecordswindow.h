#pragma once
// クラスのきろく: the teacher's view of the class, read from the data folder alone — each pupil's
// records, the foods the class gets wrong and a chart of where it put them, saved as CSV or
// printed. The files are read without their locks, so pupils saving meanwhile never wait; the
// window reads them again whenever it is shown and on 更新.

#include "classlog/answerlogreader.h"
#include "classlog/classtable.h"
#include "classlog/mistakes.h"
#include "classview/classrecordsprint.h"

#include <optional>
#include <QDateTime>
#include <QWidget>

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

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);

    // The moment 今日 and この1週間 count back from; the clock's time when none is set.
    void setNow(const QDateTime& now) { m_now = now; }

    // The CSV of the page shown (ひとりひとり: every pupil; まちがえやすい食べ物: the foods under
    // the filter), and the name a save offers for it.
    QByteArray shownCsv() const;
    QString defaultCsvName() const;
    // Writes the shown page's CSV; false (after telling the teacher) when it could not be written.
    bool saveCsvTo(const QString& path);

    ClassRecordsReport report() const;
    void printTo(QPagedPaintDevice& device) const;
    // Prints into a PDF file; false (after telling the teacher) when it could not be written.
    bool savePdfTo(const QString& path);

public Q_SLOTS:
    // Reads the records and the answer log again.
    void reload();
    void saveCsv();
    void print();
    void savePdf();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFilters(QWidget* page, QGridLayout* layout);
    void fillPupilChoices();
    void refilter();
    MistakeFilter currentFilter() const;
    QString filterText() const;
    QString todayText() const;
    QString askSavePath(const QString& objectName, const QString& title, const QString& name,
                        const QString& filter);
    void tellFailure(const QString& text);

    QString m_folder;
    std::optional<QDateTime> m_now;
    ClassTableRead m_class;
    AnswerLogRead m_log;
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
    MistakeChart* m_chart = nullptr;
    QComboBox* m_level = nullptr;
    QComboBox* m_pupil = nullptr;
    QComboBox* m_period = nullptr;
};

} // namespace nibnib
