/*
 * Builds the classroom and its owned parts, forwards the read-only record queries to ClassRecords,
 * and handles the verbs for the program's start, the main window's load and the name box. The
 * constructor sends the answer log through the records' courier and routes the server's answers to
 * serverAnswered. load resets the pages, reads the records and then refreshes both scoreboards, in
 * that order.
 */
#include "core/classroom/classroom.h"

#include "core/classlog/answerlog.h"
#include "core/records/classrecords.h"

namespace nibnib {

Classroom::Classroom(QObject* parent)
    : QObject(parent), m_records(std::make_unique<ClassRecords>()),
      m_random(std::make_unique<ClockSeededRandom>()), m_clock(std::make_unique<SystemClock>()),
      m_answers(std::make_unique<AnswerLog>())
{
    // The answer log travels through the same courier as the records, not one of its own.
    m_answers->sendWith(&m_records->courier());
    m_records->onServerAnswered([this](const QList<Notice>& notices) { serverAnswered(notices); });
}

Classroom::~Classroom() = default;

const QStringList& Classroom::nameList() const
{
    return m_records->nameList();
}

qint16 Classroom::pupilRow() const
{
    // The records' row is narrowed to qint16 for the views.
    return qint16(m_records->pupilRow());
}

bool Classroom::recordsLoaded() const
{
    return m_records->loaded();
}

const QString& Classroom::dataFolder() const
{
    return m_records->folder();
}

const QString& Classroom::dataDrive() const
{
    return m_records->drive();
}

QString Classroom::menuFilePath() const
{
    return m_records->menuFilePath();
}

QString Classroom::streakFilePath() const
{
    return m_records->streakFilePath();
}

std::optional<RecordsNotKept> Classroom::recordsNotKept() const
{
    return m_records->whyNotKept();
}

void Classroom::chooseDrive(const QString& drive)
{
    m_records->chooseDrive(drive);
}

void Classroom::setRandomSource(std::unique_ptr<RandomSource> random)
{
    // A null source puts the clock-seeded default back, so m_random is never null; setClock does
    // the same with the system clock.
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
    // The run is reset and all nine streak fields are emptied, so nothing from an earlier folder
    // remains before the records start in the new one.
    m_run.reset();
    m_records->start(currentDirectory);
    for (auto& row : m_streakRecord)
        row.fill(QString());
}

void Classroom::load()
{
    // The pages are reset and announced before the records are read. The champions are checked
    // only after that read, because they compare against the pupil's best run from the records.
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
