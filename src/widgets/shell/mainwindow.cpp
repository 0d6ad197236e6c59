#include "widgets/shell/mainwindow.h"

#include "core/base/version.h"
#include "core/classlog/answerlog.h"
#include "core/classroom/classroom.h"
#include "core/options/placement.h"
#include "pictures/pictures.h"
#include "widgets/classview/openclassrecords.h"
#include "widgets/menu/bestmenupage.h"
#include "widgets/options/optionsdialog.h"
#include "widgets/quiz/quizpage.h"
#include "widgets/shell/filledshape.h"
#include "widgets/shell/intropage.h"
#include "widgets/shell/lazypage.h"
#include "widgets/shell/pagekeys.h"
#include "widgets/shell/shellwindows.h"
#include "widgets/shell/windowroles.h"
#include "widgets/shell/zoom.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

namespace nibnib {

MainWindow::MainWindow(Classroom& classroom, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_classroom(classroom)
{
    initPictures();
    installWindowRoles();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(mainWindowCaption());
    setFixedSize(mainWindowSize(zoomPercent()));

    buildMenus();
    buildPages();
    connect(&m_classroom, &Classroom::pagesChanged, this, &MainWindow::showPages);
    connect(&m_classroom, &Classroom::noticeRequested, this,
            [this](Notice notice) { showNotice(int(notice)); });

    // Over the free end of the tab row, outside any layout: hidden, it changes nothing.
    m_keptMark = new QLabel(keptOnThisDeviceText(), this);
    m_keptMark->setObjectName(QStringLiteral("NibnibKeptMark"));
    m_keptMark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(m_keptMark, 0x2B5D80);
    m_keptMark->hide();
    // Every verb that may store a record tells one of these when it is done.
    for (auto changed : {&Classroom::pagesChanged, &Classroom::nameListChanged, &Classroom::bestMenuChanged})
        connect(&m_classroom, changed, this, &MainWindow::showKeptMark);
    connect(&m_classroom, &Classroom::quizChanged, this, &MainWindow::showKeptMark);
}

void MainWindow::showKeptMark()
{
    const bool waiting = m_classroom.recordsKeptOnThisDevice() > 0;
    if (waiting) {
        const QTabBar* tabs = m_tabs->tabBar();
        const QPoint topLeft = tabs->mapTo(this, QPoint(tabs->width(), 0));
        const QRect room(topLeft.x() + 8, topLeft.y(), width() - topLeft.x() - 14, tabs->height());
        // The tabs' own letters, smaller where the room beside them is too short for the line.
        QFont font = tabs->font();
        int size = QFontInfo(font).pixelSize();
        font.setPixelSize(size);
        while (size > 8 && QFontMetrics(font).horizontalAdvance(m_keptMark->text()) > room.width())
            font.setPixelSize(--size);
        m_keptMark->setFont(font);
        m_keptMark->setGeometry(room);
        m_keptMark->setToolTip(m_keptMark->text());
        m_keptMark->raise();
    }
    m_keptMark->setVisible(waiting);
}

// The tab control and its pages, at the present zoom.
void MainWindow::buildPages()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("NibnibSSTab"));
    m_tabs->setDocumentMode(false);
    m_tabs->setUsesScrollButtons(false);
    m_intro = new IntroPage(m_classroom, m_tabs);
    // The other pages and their pictures are built when first shown.
    m_pages[PageNoviceQuiz] = new LazyPage(
        [this](QWidget* parent) { return new QuizPage(m_classroom, QuizLevel::Novice, parent); });
    m_pages[PageQuiz] = new LazyPage(
        [this](QWidget* parent) { return new QuizPage(m_classroom, QuizLevel::Advanced, parent); });
    m_pages[PageBestMenu] = new LazyPage([this](QWidget* parent) {
        auto* page = new BestMenuPage(m_classroom, parent);
        page->fillDishLists();
        return page;
    });
    m_tabs->addTab(m_intro, QStringLiteral("はじめに"));
    m_tabs->addTab(m_pages[PageNoviceQuiz], QStringLiteral("栄養クイズ(初級)"));
    m_tabs->addTab(m_pages[PageQuiz], QStringLiteral("栄養クイズ(上級)"));
    m_tabs->addTab(m_pages[PageBestMenu], QStringLiteral("ベストメニュー"));
    setCentralWidget(m_tabs);
    addPageKeys(m_tabs);

    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page > PageIntro)
            m_pages[page]->contents();
        if (!m_showingPages)
            m_classroom.openPage(page);
    });
}

void MainWindow::buildMenus()
{
    auto addMenu = [this](const char* name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    auto addItem = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = addMenu("mnuFile", QStringLiteral("ﾌｧｲﾙ(&F)"));
    addItem(file, "mnuFileExit", QStringLiteral("終了(&X)"), &MainWindow::close);
    QMenu* tools = addMenu("mnuTools", QStringLiteral("ﾂｰﾙ(&T)"));
    addItem(tools, "mnuToolsOptions", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)..."), &MainWindow::chooseDataFolder);
    addItem(tools, "mnuToolsClassRecords", QStringLiteral("ｸﾗｽのきろく(&K)..."),
            [this] { openClassRecords(this, m_classroom.dataFolder()); });
    QMenu* zoom = tools->addMenu(QStringLiteral("表示の大きさ(&Z)"));
    zoom->setObjectName(QStringLiteral("mnuToolsZoom"));
    auto* zoomGroup = new QActionGroup(zoom);
    for (std::size_t i = 0; i < ZoomPercents.size(); ++i) {
        const int percent = ZoomPercents[i];
        QAction* item = zoom->addAction(QStringLiteral("%1%").arg(percent));
        item->setObjectName(QStringLiteral("mnuToolsZoom%1").arg(percent));
        item->setCheckable(true);
        zoomGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, percent] { zoomTo(percent); });
        m_zoomItems[i] = item;
    }
    // The screen may have changed since the menu was last shown.
    connect(tools, &QMenu::aboutToShow, this, &MainWindow::showZoomItems);
    connect(zoom, &QMenu::aboutToShow, this, &MainWindow::showZoomItems);
    showZoomItems();
    QMenu* help = addMenu("mnuHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    addItem(help, "mnuHelpContents", QStringLiteral("ﾍﾙﾌﾟ"), &MainWindow::showHelp);
    addItem(help, "mnuHelpAbout", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), &MainWindow::showAbout);
}

void MainWindow::prepareToShow()
{
    // The stored place, or the default one when it would lie on no screen.
    const auto settings = openPlacementSettings();
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    move(windowPosition(settings ? readPlacement(*settings) : WindowPlacement{}, screens,
                        mainWindowSize(zoomPercent())));
    // The fixed size at the zoom, whatever was stored.
    setFixedSize(mainWindowSize(zoomPercent()));
    showZoomItems();
    // The introduction page's foods.
    m_intro->fillFoods();
    // The rest is the core's; the best-menu page fills its dish lists when it is first shown.
    m_classroom.load();
    m_classroom.clearMenu();
}

void MainWindow::showPages()
{
    const PageLock& pages = m_classroom.pages();
    m_showingPages = true;
    for (int i = 0; i < PageCount; ++i)
        m_tabs->setTabEnabled(i, pages.enabled[i]);
    m_tabs->setCurrentIndex(pages.current);
    m_showingPages = false;
}

void MainWindow::showNotice(int notice)
{
    m_waitingNotices.append(notice);
    showWaitingNotices();
}

// The first notice waiting, unless one is open: the pupil answers them one at a time, in the
// order they came. A notice raised before the window is up (reading the records at start-up)
// waits for the window, so that it shows over it and not over the splash; none opens while the
// window closes the others.
void MainWindow::showWaitingNotices()
{
    if (m_notice || m_waitingNotices.isEmpty() || !isVisible() || m_closingOthers)
        return;
    const auto notice = Notice(m_waitingNotices.takeFirst());
    auto* box = new QMessageBox(QMessageBox::Information, noticeTitle(notice), noticeText(notice),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("NibnibNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_notice = box;
    connect(box, &QDialog::finished, this, &MainWindow::noticeAnswered);
    QApplication::beep();
    box->open();
}

void MainWindow::noticeAnswered()
{
    m_notice = nullptr;
    if (m_closingOthers)
        return;
    if (!m_waitingNotices.isEmpty())
        showWaitingNotices();
    else if (m_closeAfterNotices)
        close();
}

void MainWindow::chooseDataFolder()
{
    auto* dialog = new OptionsDialog(m_classroom, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Whether the teacher chose a folder or not, the record files are made where they are missing.
    connect(dialog, &QDialog::finished, this, [this] { m_classroom.ensureRecordFiles(); });
    dialog->open();
}

void MainWindow::showHelp()
{
    showHelpContents(this);
}

void MainWindow::showAbout()
{
    auto* about = new AboutDialog(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void MainWindow::zoomTo(int percent)
{
    const QScreen* where = screen();
    if (percent == zoomPercent() || (where && !zoomFits(percent, where->availableGeometry().size()))) {
        showZoomItems();
        return;
    }
    setZoomPercent(percent);
    if (const auto settings = openPlacementSettings())
        writeZoom(*settings, percent);

    // Everything the pages show is the classroom's: they are built again at the new size and show
    // the same board, held food, menu, name and page.
    const bool hadFocus = isActiveWindow();
    delete takeCentralWidget();
    buildPages();
    m_tabs->show();
    m_intro->fillFoods();
    m_intro->showClassroom();
    showPages();
    sizeToZoom();
    if (where)
        move(keptOnScreen(QRect(pos(), mainWindowSize(percent)), where->availableGeometry()));
    if (hadFocus)
        m_tabs->currentWidget()->setFocus();
    showZoomItems();
}

void MainWindow::showZoomItems()
{
    const QScreen* where = screen();
    for (std::size_t i = 0; i < ZoomPercents.size(); ++i) {
        const int percent = ZoomPercents[i];
        m_zoomItems[i]->setChecked(percent == zoomPercent());
        m_zoomItems[i]->setEnabled(!where || percent == zoomPercent() ||
                                   zoomFits(percent, where->availableGeometry().size()));
    }
}

// The whole window, title bar and border included, has the size of the zoom.
void MainWindow::sizeToZoom()
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setFixedSize(mainWindowSize(zoomPercent()).shrunkBy(frame));
    showKeptMark();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_waitingNotices.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::showWaitingNotices);
    if (m_sizedToFrame)
        return;
    m_sizedToFrame = true;
    sizeToZoom();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The answers not yet in the answer log are written before the program ends: this is their
    // last chance.
    if (!m_closeAfterNotices && !m_classroom.writeAnswerLog()) {
        const AnswerLog& left = m_classroom.pendingAnswers();
        qWarning("%s", qPrintable(QStringLiteral("答えのきろくに書けなかった答え: %1 (%2)")
                                      .arg(left.pendingCount())
                                      .arg(left.pendingFolders().join(QStringLiteral(", ")))));
        if (!m_shuttingDown) {
            // Answers kept on the device go with the next program that reaches the folder.
            showNotice(int(left.keptOnDevice() ? Notice::AnswersKeptOnDevice : Notice::AnswersNotWritten));
            // The pupil is told while the window is still there: it closes once the notices
            // have been answered.
            if (m_notice) {
                m_closeAfterNotices = true;
                event->ignore();
                return;
            }
        }
    }
    m_closeAfterNotices = false;
    m_closingOthers = true;
    closeOtherWindows();
    m_closingOthers = false;
    storePlacement();
    event->accept();
}

void MainWindow::closeForShutdown()
{
    m_shuttingDown = true;
    close();
}

// Every other window of the program that is still open, newest first.
void MainWindow::closeOtherWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
}

// The window's place for the next start; a minimized window keeps the place stored before.
void MainWindow::storePlacement()
{
    if (isMinimized())
        return;
    const QRect outer = frameGeometry();
    WindowPlacement placement;
    placement.leftTwips = pixelsToTwips(outer.left());
    placement.topTwips = pixelsToTwips(outer.top());
    placement.widthTwips = pixelsToTwips(outer.width());
    placement.heightTwips = pixelsToTwips(outer.height());
    if (const auto settings = openPlacementSettings())
        writePlacement(*settings, placement);
}

} // namespace nibnib
