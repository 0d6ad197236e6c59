#pragma once
// frmMain: the menu bar and the tab control with the four pages.

#include <array>
#include <QList>
#include <QMainWindow>

class QTabWidget;
class QAction;

namespace nibnib {

class Classroom;
class IntroPage;
class LazyPage;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Classroom& classroom, QWidget* parent = nullptr);

    // Form_Load: runs once, before the window is shown.
    void formLoad();

    Classroom& classroom() { return m_classroom; }
    QTabWidget* tabs() const { return m_tabs; }
    // The system ends the program (shutdown, log-out): closes as the pupil's close does, writing
    // what is pending, and shows no notice that would wait for someone to answer it.
    void closeForShutdown();

public Q_SLOTS:
    void mnuFileExit_Click();
    void mnuToolsOptions_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    // ﾂｰﾙ > 表示の大きさ: shows the window, its pages and dialogs at `percent` of their size.
    void mnuToolsZoom_Click(int percent);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildPages();
    void sizeToZoom();
    void showZoomItems();
    void showPages();
    void showNotice(int notice);
    void showWaitingNotices();
    void Form_Unload();

    Classroom& m_classroom;
    QTabWidget* m_tabs = nullptr;
    IntroPage* m_intro = nullptr;
    std::array<LazyPage*, 4> m_pages{}; // the quiz and best-menu pages; index 0 unused
    std::array<QAction*, 4> m_zoomItems{};
    bool m_showingPages = false;
    bool m_sizedToFrame = false;
    bool m_shuttingDown = false;
    QList<int> m_waitingNotices;
};

} // namespace nibnib
