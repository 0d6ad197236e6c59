#pragma once
// The classroom: what the pupils and the teacher do, in the program's own words. It owns the
// pupils' records, one quiz session per level, the pupil's run, the champion, the best menu being
// composed and the page lock, and coordinates them. The widgets read its state (const) and turn
// the pupil's clicks and key presses into these verbs; they decide nothing.
//
// The record operations' bodies live in records/classroomrecords.cpp, the quizzes' in
// quiz/classroomquiz.cpp, the best menu's in menu/classroommenu.cpp.

#include "classlog/answerlog.h"
#include "classroom/notices.h"
#include "classroom/pagelock.h"
#include "classroom/seams.h"
#include "classroom/sharedstate.h"
#include "menu/menucomposer.h"
#include "quiz/quizsession.h"
#include "quiz/run.h"
#include "records/recordscontext.h"

#include <memory>
#include <optional>
#include <QObject>
#include <QStringList>

namespace nibnib {

namespace test {
struct ClassroomProbe;
}

class Classroom : public QObject
{
    Q_OBJECT

public:
    explicit Classroom(QObject* parent = nullptr);
    ~Classroom() override;

    // --- what the views read ---
    const PageLock& pages() const { return m_pages; }
    // The drop-down list of the name box: the known pupils' names.
    const QStringList& nameList() const { return m_nameList; }
    const QString& nameText() const { return m_state.NameText; }
    const QuizSession& quiz(QuizLevel level) const
    {
        return level == QuizLevel::Advanced ? m_advanced : m_novice;
    }
    const Run& run() const { return m_run; }
    const Champion& champion() const { return m_champion; }
    const MenuComposer& menu() const { return m_menu; }
    const MenuRecordTable& recordTable() const { return m_state.MenuRecords; }
    // The signed-in pupil's row of the record table; 0 when no row is selected.
    qint16 pupilRow() const { return m_state.CurrentPlayerRow; }
    bool recordsLoaded() const { return m_state.MenuRecordsLoaded; }
    const QString& dataFolder() const { return m_state.DataDirectory; }
    // The drive last chosen in the data folder dialog.
    const QString& dataDrive() const { return m_state.DataDrive; }
    QString menuFilePath() const { return m_state.menuFilePath(); }
    QString streakFilePath() const { return m_state.streakFilePath(); }
    // The streak record file's fields as last read (row 1: the champion's name and count).
    const std::array<std::array<QString, 3>, 3>& streakRecordFields() const { return m_state.StreakRecord; }
    // True while pupils' records are read from and saved to a menu record file in the data folder;
    // false in a folder without one (until a teacher sets it up) or with one that could not be read.
    bool recordsKept() const;

    void setRandomSource(std::unique_ptr<RandomSource> random);
    void setBeeper(Beeper* beeper); // not owned; nullptr makes the program silent

    // --- the program starts (app/classroom.cpp) ---
    // Start values; the data folder is the given current folder.
    void start(const QString& currentDirectory);
    // The main window opens: the introduction page, the records and the scoreboards. Creates no file.
    void load();
    // The pupil chooses a page of the tab control; a closed page is refused.
    void openPage(int page);
    // The name box's text changed by choosing from the list: no page changes.
    void nameChosen(const QString& text);
    // The pupil typed in the name box: the pupil's pages close until the next sign-in.
    void nameTyped(const QString& text);

    // --- records, sign-in and the data folder (records/) ---
    void loadRecords();
    // Re-reads the file under its lock, keeps the signed-in pupil's row and rewrites the file.
    // False when the record could not be stored (the pupil has been told).
    bool saveRecords();
    // The data folder dialog has closed: the folder gets its two record files where they are missing.
    void ensureRecordFiles();
    // "はじめる": the pupil signs in with this name; the pupil's pages open.
    void signIn(const QString& name)
    {
        m_state.NameText = name;
        signInWithNameBox();
    }
    // The teacher chooses a drive in the data folder dialog; it is remembered while the program runs.
    void chooseDrive(const QString& drive) { m_state.DataDrive = drive; }
    // OK in the data folder dialog: the chosen folder becomes the data folder.
    void chooseFolder(const QString& folder);

    // --- quizzes (quiz/) ---
    // Shows the level's scoreboard line after reading the champion; when the pupil's best run
    // beats the champion's, the pupil becomes champion and the streak record file is rewritten.
    void recordChampionIfBeaten(QuizLevel level);
    void deal(QuizLevel level);
    void pickUp(QuizLevel level, int slot);
    void putDown(QuizLevel level, int target);
    // A dragged food dropped anywhere but on a target goes back to its slot; nothing else changes.
    void putBack(QuizLevel level);
    // The finish button: a new board, and back to the introduction with the other pages open.
    void finishQuiz(QuizLevel level);
    // The answers given since they were last written go into the answer log of the data folder
    // (only where the record files are kept). Done when a board is cleared or spoiled, at the
    // finish button, at another sign-in, at a change of folder and when the program closes; a
    // failed write keeps them for the next time and tells no pupil.
    void writeAnswerLog();
    // The answers not yet in the answer log.
    const AnswerLog& pendingAnswers() const { return m_answers; }

    // --- best menu (menu/) ---
    void addDish(int list, int position);
    void removeDish(int slot);
    std::optional<NutrientMessage> nutrientsOf(int slot) const { return m_menu.nutrientsOf(slot); }
    GroupCounts menuHint() const { return m_menu.hintCounts(); }
    // "献立出来上がり": scores the menu and stores it in the pupil's record.
    void scoreMenu();
    void clearMenu();
    void finishMenu();

Q_SIGNALS:
    void pagesChanged();
    void nameListChanged();
    void quizChanged(nibnib::QuizLevel level); // board, held food or scoreboard line
    void bestMenuChanged();
    void noticeRequested(nibnib::Notice notice);

private:
    friend struct test::ClassroomProbe; // tests that set up records the verbs cannot reach
    QuizSession& session(QuizLevel level) { return level == QuizLevel::Advanced ? m_advanced : m_novice; }
    void emitPages() { Q_EMIT pagesChanged(); }
    // Sign-in with the name the name box holds.
    void signInWithNameBox();
    // A new best run goes into the pupil's record.
    void storeBestRun();

    // The names the record operations call.
    void LoadMenuRecords() { loadRecords(); }
    void UpdateQuizScoreboard() { recordChampionIfBeaten(QuizLevel::Advanced); }
    void UpdateNoviceQuizScoreboard() { recordChampionIfBeaten(QuizLevel::Novice); }
    void NibnibQuizRetryCommand_Click() { deal(QuizLevel::Advanced); }
    void NibnibNoviceQuizRetryCommand_Click() { deal(QuizLevel::Novice); }
    void NibnibBestRetryCommand_Click() { clearMenu(); }

    Run m_run;
    Champion m_champion;
    MenuComposer m_menu;
    QuizSession m_novice{QuizLevel::Novice};
    QuizSession m_advanced{QuizLevel::Advanced};
    SharedState m_state{m_run, m_champion, m_menu.m_table};
    PageLock m_pages;
    QStringList m_nameList;
    std::unique_ptr<RandomSource> m_random;
    Beeper* m_beeper = nullptr;
    RecordsContext m_records;
    AnswerLog m_answers;
    // Keeps the signed-in pupil's answer for the answer log.
    void noteAnswer(QuizLevel level, int food, int target);
};

} // namespace nibnib
