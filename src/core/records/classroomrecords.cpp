// The classroom's record verbs: the records do the work; the classroom shows what they report
// and brings the pages, the run, the quizzes and the menu along.
#include "classroom/classroom.h"

namespace nibnib {

bool Classroom::recordsKept() const
{
    return m_records.kept();
}

bool Classroom::told(const SaveResult& saved)
{
    if (saved.notice)
        Q_EMIT noticeRequested(*saved.notice);
    return saved.stored;
}

void Classroom::loadRecords()
{
    const QList<Notice> notices = m_records.load();
    Q_EMIT nameListChanged();
    for (const Notice notice : notices)
        Q_EMIT noticeRequested(notice);
}

bool Classroom::saveRecords()
{
    return told(m_records.save());
}

void Classroom::ensureRecordFiles()
{
    const QList<Notice> notices = m_records.ensureFiles();
    Q_EMIT nameListChanged();
    for (const Notice notice : notices)
        Q_EMIT noticeRequested(notice);
    recordChampionIfBeaten(QuizLevel::Advanced);
}

void Classroom::signIn(const QString& name)
{
    // The previous pupil's answers go into the log before another pupil signs in.
    writeAnswerLog();
    m_nameText = name;
    // Nobody's run is live until the name is taken.
    m_run.reset();
    m_menu.emptyPlaces();
    Q_EMIT bestMenuChanged();

    const SignInResult result = m_records.signIn(name);
    if (!result.signedIn) {
        m_pages.closePupilPages();
        emitPages();
        recordChampionsIfBeaten();
        if (result.notice)
            Q_EMIT noticeRequested(*result.notice);
        return;
    }
    if (result.nameListChanged)
        Q_EMIT nameListChanged();
    m_pages.openPupilPages();
    emitPages();
    if (result.notice)
        Q_EMIT noticeRequested(*result.notice);
    if (result.known) {
        // The pupil's last menu goes back on the table.
        m_menu.restore(result.record.menu);
        Q_EMIT bestMenuChanged();
    }
    // The run starts afresh and the pupil's best run is loaded before the scoreboards show it.
    m_run.reset(result.record.bestRun());
    recordChampionsIfBeaten();
    deal(QuizLevel::Advanced);
    deal(QuizLevel::Novice);
    if (!result.known)
        clearMenu();
}

void Classroom::chooseFolder(const QString& folder)
{
    // Answers given so far belong to the folder they were given in.
    writeAnswerLog();
    m_records.chooseFolder(folder);
    // The previous pupil's pages close until the next sign-in.
    m_pages.signOut();
    emitPages();
    m_run.reset();
}

} // namespace nibnib
