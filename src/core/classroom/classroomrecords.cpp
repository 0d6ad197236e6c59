// The classroom's record verbs: the records do the work; the classroom shows what they report
// and brings the pages, the run, the quizzes and the menu along.
#include "core/classlog/answerlog.h"
#include "core/classroom/classroom.h"
#include "core/records/classrecords.h"

namespace nibnib {

bool Classroom::recordsKept() const
{
    return m_records->kept();
}

qsizetype Classroom::recordsKeptOnThisDevice() const
{
    return m_records->keptOnThisDevice();
}

bool Classroom::recordsSending() const
{
    return m_records->sending() || m_answers->sending() || m_championAsked;
}

void Classroom::serverAnswered(const QList<Notice>& notices)
{
    // The records held here follow the file: the name list, whether records are kept, and the
    // count of what waits on this device.
    Q_EMIT nameListChanged();
    for (const Notice notice : notices)
        Q_EMIT noticeRequested(notice);
}

bool Classroom::told(const SaveResult& saved)
{
    if (saved.notice)
        Q_EMIT noticeRequested(*saved.notice);
    return saved.stored;
}

void Classroom::loadRecords()
{
    const QList<Notice> notices = m_records->load();
    m_answers->takeOverKept(m_records->folder());
    Q_EMIT nameListChanged();
    for (const Notice notice : notices)
        Q_EMIT noticeRequested(notice);
}

bool Classroom::saveRecords()
{
    return told(m_records->save());
}

void Classroom::ensureRecordFiles()
{
    const QList<Notice> notices = m_records->ensureFiles();
    m_answers->takeOverKept(m_records->folder());
    Q_EMIT nameListChanged();
    for (const Notice notice : notices)
        Q_EMIT noticeRequested(notice);
    recordChampionIfBeaten(QuizLevel::Advanced);
}

void Classroom::signIn(const QString& name)
{
    // The previous pupil's answers go into the log before another pupil signs in.
    writeAnswerLog();
    // A server that did not answer when the records were read is asked again now, so that a
    // moment without network as the program started does not leave the lesson unrecorded.
    QList<Notice> reloadNotices;
    if (!m_records->loaded() && m_records->onServer())
        reloadNotices = m_records->load();
    m_nameText = name;
    // Nobody's run is live until the name is taken.
    m_run.reset();
    m_menu.emptyPlaces();

    const SignInResult result = m_records->signIn(name);
    if (result.signedIn) {
        m_pages.openPupilPages();
        // The pupil's last menu goes back on the table; a new pupil starts with an empty one.
        if (result.known)
            m_menu.restore(result.record.menu);
        else
            m_menu.clear();
        // The run starts afresh from the pupil's best run, and both boards are dealt anew.
        m_run.reset(result.record.bestRun());
        session(QuizLevel::Advanced).deal(*m_random);
        session(QuizLevel::Novice).deal(*m_random);
    } else {
        m_pages.closePupilPages();
    }
    // One reading of the streak record file serves both scoreboards.
    refreshChampion();
    showScore(QuizLevel::Advanced);
    showScore(QuizLevel::Novice);

    // Every view hears of each change once, and the notice comes when they show the pupil's state.
    if (result.nameListChanged)
        Q_EMIT nameListChanged();
    emitPages();
    Q_EMIT bestMenuChanged();
    Q_EMIT quizChanged(QuizLevel::Advanced);
    Q_EMIT quizChanged(QuizLevel::Novice);
    for (const Notice notice : reloadNotices) {
        if (notice != result.notice)
            Q_EMIT noticeRequested(notice);
    }
    if (result.notice)
        Q_EMIT noticeRequested(*result.notice);
}

void Classroom::chooseFolder(const QString& folder)
{
    // Answers given so far belong to the folder they were given in.
    writeAnswerLog();
    m_records->chooseFolder(folder);
    // The previous pupil's pages close until the next sign-in.
    m_pages.signOut();
    emitPages();
    m_run.reset();
}

} // namespace nibnib
