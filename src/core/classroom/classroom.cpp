#include "core/classroom/classroom.h"

namespace nibnib {

Classroom::Classroom(QObject* parent)
    : QObject(parent), m_random(std::make_unique<ClockSeededRandom>()),
      m_clock(std::make_unique<SystemClock>())
{
}

Classroom::~Classroom() = default;

void Classroom::setRandomSource(std::unique_ptr<RandomSource> random)
{
    m_random = random ? std::move(random) : std::make_unique<ClockSeededRandom>();
}

void Classroom::setClock(std::unique_ptr<Clock> clock)
{
    m_clock = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

void Classroom::setBeeper(Beeper* beeper)
{
    m_beeper = beeper;
}

void Classroom::start(const QString& currentDirectory)
{
    m_run.reset();
    m_records.start(currentDirectory);
    for (auto& row : m_streakRecord)
        row.fill(QString());
}

void Classroom::load()
{
    m_pages.current = PageIntro;
    m_pages.closePupilPages();
    emitPages();
    loadRecords();
    recordChampionsIfBeaten();
}

void Classroom::openPage(int page)
{
    if (m_pages.openPage(page))
        emitPages();
}

void Classroom::nameChosen(const QString& text)
{
    // Another name picked from the list is another pupil, as a typed one is: nothing is credited
    // to the pupil signed in before, while the box shows someone else's name.
    if (text != m_nameText)
        nameTyped(text);
}

void Classroom::nameTyped(const QString& text)
{
    m_nameText = text;
    m_pages.closePupilPages();
    emitPages();
}

} // namespace nibnib
