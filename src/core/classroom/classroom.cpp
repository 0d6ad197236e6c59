#include "classroom.h"

#include <QDir>

namespace nibnib {

Classroom::Classroom(QObject* parent) : QObject(parent), m_random(std::make_unique<ClockSeededRandom>()) {}

Classroom::~Classroom() = default;

void Classroom::setRandomSource(std::unique_ptr<RandomSource> random)
{
    m_random = random ? std::move(random) : std::make_unique<ClockSeededRandom>();
}

void Classroom::setBeeper(Beeper* beeper)
{
    m_beeper = beeper;
}

void Classroom::start(const QString& currentDirectory)
{
    m_state.CurrentPlayerRow = 1;
    m_run.reset();
    m_state.DataDirectory = currentDirectory;
    m_state.MenuFileName = QDir::separator() + QStringLiteral("Nibnib.ini");
    m_state.MenuRecordsLoaded = false;
    m_state.StreakFileName = QDir::separator() + QStringLiteral("Nibnib.dat");
    for (auto& row : m_state.MenuRecords)
        row.fill(QString());
    for (auto& row : m_state.StreakRecord)
        row.fill(QString());
}

void Classroom::load()
{
    m_pages.current = PageIntro;
    m_pages.closePupilPages();
    emitPages();
    loadRecords();
    recordChampionIfBeaten(QuizLevel::Advanced);
    recordChampionIfBeaten(QuizLevel::Novice);
}

void Classroom::openPage(int page)
{
    if (m_pages.openPage(page))
        emitPages();
}

void Classroom::nameChosen(const QString& text)
{
    m_state.NameText = text;
}

void Classroom::nameTyped(const QString& text)
{
    m_state.NameText = text;
    m_pages.closePupilPages();
    emitPages();
}

} // namespace nibnib
