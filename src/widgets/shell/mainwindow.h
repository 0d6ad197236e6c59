#pragma once
// frmMain: the menu bar and the tab control with the four pages.

#include <array>
#include <QList>
#include <QMainWindow>
#include <QPointer>

class QTabWidget;
class QAction;
class QLabel;
class QMessageBox;

namespace nibnib {

class Classroom;
class IntroPage;
class LazyPage;
namespace test {
struct WindowProbe;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Classroom& classroom, QWidget* parent = nullptr);

    // Puts the window in its place at the zoom, fills the introduction page and reads the
    // records: once, before the window is shown.
    void prepareToShow();

    // The system ends the program (shutdown, log-out): closes as the pupil's close does, writing
    // what is pending, and shows no notice that would wait for someone to answer it.
    void closeForShutdown();

public Q_SLOTS:
    // ﾂｰﾙ > ｵﾌﾟｼｮﾝ: opens the data folder dialog; once it is closed, the record files are made
    // where they are missing. Every dialog opens without waiting for its answer, modal to its
    // window; what comes after the answer is connected to the dialog's signals.
    void chooseDataFolder();
    // ﾍﾙﾌﾟ > ﾍﾙﾌﾟ and ﾊﾞｰｼﾞｮﾝ情報: the help file, the About box.
    void showHelp();
    void showAbout();
    // ﾂｰﾙ > 表示の大きさ: shows the window, its pages and dialogs at `percent` of their size.
    void zoomTo(int percent);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildPages();
    void sizeToZoom();
    void showZoomItems();
    void showPages();
    // The small mark beside the page tabs while records of the data folder wait on this device.
    void showKeptMark();
    void showNotice(int notice);
    void showWaitingNotices();
    void noticeAnswered();
    void closeOtherWindows();
    void storePlacement();

    Classroom& m_classroom;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_keptMark = nullptr;
    IntroPage* m_intro = nullptr;
    std::array<LazyPage*, 4> m_pages{}; // the quiz and best-menu pages; index 0 unused
    std::array<QAction*, 4> m_zoomItems{};
    bool m_showingPages = false;
    bool m_sizedToFrame = false;
    bool m_shuttingDown = false;
    QList<int> m_waitingNotices;      // notices not yet shown, in the order they came
    QPointer<QMessageBox> m_notice;   // the notice open now
    bool m_closeAfterNotices = false; // the window closes once the notices are answered
    bool m_closingOthers = false;     // closing the program's other windows, notices too

    friend struct test::WindowProbe; // the tab control
};

} // namespace nibnib
