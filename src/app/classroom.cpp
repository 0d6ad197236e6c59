/*
 * Sets up the Classroom core: a clock-seeded random source unless one is given, the shared state's
 * start values, the main window's load and the tab and name-box handlers. Each change to the pages
 * ends with pagesChanged so the widgets redraw.
 */
#include "classroom.h"

#include <QDir>

namespace nibnib {

Classroom::Classroom(QObject* parent)
    : QObject(parent), m_random(std::make_unique<ClockSeededRandom>())
{
}

Classroom::~Classroom() = default;

void Classroom::setRandomSource(std::unique_ptr<RandomSource> random)
{
    // A null source falls back to a new clock-seeded one, so m_random is never left empty.
    m_random = random ? std::move(random) : std::make_unique<ClockSeededRandom>();
}

void Classroom::setBeeper(Beeper* beeper)
{
    m_beeper = beeper;
}

void Classroom::initialise(const QString& currentDirectory)
{
    m_state.CurrentPlayerRow = 1;
    m_state.CurrentStreak = 0;
    m_state.PlayerBestStreak = 0;
    m_state.DataDirectory = currentDirectory;
    m_state.MenuFileName = QDir::separator() + QStringLiteral("Nibnib.ini");
    m_state.MenuRecordsLoaded = false;
    m_state.StreakFileName = QDir::separator() + QStringLiteral("Nibnib.dat");
    for (auto& row : m_state.MenuRecords)
        row.fill(QString());
    for (auto& row : m_state.StreakRecord)
        row.fill(QString());
}

void Classroom::formLoad()
{
    m_pages.current = PageIntro;
    m_pages.setEnabled(PageNoviceQuiz, false);
    m_pages.setEnabled(PageQuiz, false);
    m_pages.setEnabled(PageBestMenu, false);
    emitPages();
    LoadMenuRecords();
    UpdateQuizScoreboard();
    UpdateNoviceQuizScoreboard();
}

void Classroom::NibnibSSTab_Click(int page)
{
    // Out-of-range or disabled pages are ignored, so a locked page cannot be entered through its
    // tab.
    if (page < 0 || page >= PageCount || !m_pages.enabled[page])
        return;
    m_pages.current = page;
    m_pages.NibnibSSTab_Click();
    emitPages();
}

void Classroom::setNameText(const QString& text)
{
    m_state.NameText = text;
}

void Classroom::NibnibIniNameCombo_Change(const QString& text)
{
    m_state.NameText = text;
    // Typing closes pages 1 to 3, unlike setNameText, which only stores a name chosen from the
    // list.
    m_pages.setEnabled(PageNoviceQuiz, false);
    m_pages.setEnabled(PageQuiz, false);
    m_pages.setEnabled(PageBestMenu, false);
    emitPages();
}

} // namespace nibnib
