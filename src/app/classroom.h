#pragma once
// The program's core: the shared state and every operation that the pupil's and the teacher's
// actions lead to. The widgets show this state and forward actions here; they decide nothing.
//
// The operations keep the names of the handlers they stand for. Their bodies live beside the
// rest of their subsystem: records/ (record file, sign-in, data folder), quiz/ (boards, answers,
// scoreboards), menu/ (best menu), app/ (start-up values, page locking, the name box).

#include "app/notices.h"
#include "app/pagelock.h"
#include "app/seams.h"
#include "app/sharedstate.h"
#include "quiz/quizcontext.h"
#include "records/recordscontext.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace nibnib {

class Classroom : public QObject
{
    Q_OBJECT

public:
    explicit Classroom(QObject* parent = nullptr);
    ~Classroom() override;

    SharedState& state() { return m_state; }
    const SharedState& state() const { return m_state; }
    const PageLock& pages() const { return m_pages; }
    // The drop-down list of the name box: the known pupils' names.
    const QStringList& nameList() const { return m_nameList; }

    void setRandomSource(std::unique_ptr<RandomSource> random);
    void setBeeper(Beeper* beeper); // not owned; nullptr makes the program silent

    // --- start-up and main window (app/classroom.cpp) ---
    // Start values of the shared state; the data folder is the given current folder.
    void initialise(const QString& currentDirectory);
    // The main window's load from making page 0 current up to the scoreboards (the main window
    // then fills the dish lists and empties the best-menu table). Creates no file.
    void formLoad();
    void NibnibSSTab_Click(int page);
    // The name box's text changed by choosing from the list: no page changes.
    void setNameText(const QString& text);
    // The pupil typed in the name box: pages 1 to 3 close until the next sign-in.
    void NibnibIniNameCombo_Change(const QString& text);

    // --- records (records/) ---
    void LoadMenuRecords();
    // Re-reads the file under its lock, keeps the signed-in pupil's row and rewrites the file.
    // False when the record could not be stored (the pupil has been told).
    bool SaveMenuRecords();
    void EnsureRecordFiles();
    // True while pupils' records are read from and saved to a menu record file in the data folder;
    // false in a folder without one (until a teacher sets it up) or with one that could not be read.
    bool recordsKept() const;
    void NibnibIniFinCommand_Click();
    // OK in the data folder dialog: the chosen folder becomes the data folder.
    void applyChosenFolder(const QString& folder);

    // --- quizzes (quiz/) ---
    void UpdateQuizScoreboard();
    void UpdateNoviceQuizScoreboard();
    void updateScoreboard(QuizLevel level);
    void NibnibQuizRetryCommand_Click() { deal(QuizLevel::Advanced); }
    void NibnibNoviceQuizRetryCommand_Click() { deal(QuizLevel::Novice); }
    void deal(QuizLevel level);
    void pickUp(QuizLevel level, int slot);  // NibnibQuizFoodImage_Click
    void putDown(QuizLevel level, int target); // NibnibQuizEiyoImage_Click
    // A dragged food dropped anywhere but on a target goes back to its slot; nothing else changes.
    void returnHeldFood(QuizLevel level);
    void finishQuiz(QuizLevel level);        // NibnibQuizFinCommand_Click

    // --- best menu (menu/) ---
    void NibnibBestImageCombo_Click(int list, int position);
    void NibnibBestImage_MouseDown(int slot, Qt::MouseButton button);
    void NibnibBestOKCommand_MouseDown(Qt::MouseButton button);
    void NibnibBestRetryCommand_Click();
    void NibnibBestFinCommand_Click();

Q_SIGNALS:
    void pagesChanged();
    void nameListChanged();
    void quizChanged(nibnib::QuizLevel level); // board, held food, pointer or scoreboard line
    void bestMenuChanged();
    void noticeRequested(nibnib::Notice notice);
    // Emitted synchronously: the receiver shows the modal dialog and returns when it is closed.
    void hintRequested();
    void nutrientMessageRequested(const QString& title, const QString& text);

private:
    void emitPages() { Q_EMIT pagesChanged(); }

    SharedState m_state;
    PageLock m_pages;
    QStringList m_nameList;
    std::unique_ptr<RandomSource> m_random;
    Beeper* m_beeper = nullptr;
    RecordsContext m_records;
    QuizContext m_quiz;
};

} // namespace nibnib
