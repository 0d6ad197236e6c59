#pragma once
// The classroom: what the pupils and the teacher do, in the program's own words. It owns the
// pupils' records, one quiz session per level, the pupil's run, the champion, the best menu being
// composed and the page lock, and coordinates them. The widgets read its state (const) and turn
// the pupil's clicks and key presses into these verbs; they decide nothing.
//
// The records' verbs are ClassRecords'; the classroom calls them and then the run's, the
// champion's, the quizzes' and the menu's, and shows what they report. Its own record, quiz and
// menu verbs live beside it in classroomrecords.cpp, classroomquiz.cpp and classroommenu.cpp.
//
// The records and the answer log are held by pointer, so that a view including this header does
// not also read theirs.

#include "core/base/notices.h"
#include "core/base/seams.h"
#include "core/classroom/pagelock.h"
#include "core/menu/menucomposer.h"
#include "core/quiz/quizsession.h"
#include "core/quiz/run.h"

#include <memory>
#include <optional>
#include <QObject>
#include <QStringList>

namespace nibnib {

namespace test {
struct ClassroomProbe;
}

class AnswerLog;
class ClassRecords;
struct SaveResult;

class Classroom : public QObject
{
    Q_OBJECT

public:
    explicit Classroom(QObject* parent = nullptr);
    ~Classroom() override;

    // --- what the views read ---
    const PageLock& pages() const { return m_pages; }
    // The drop-down list of the name box: the known pupils' names.
    const QStringList& nameList() const;
    const QString& nameText() const { return m_nameText; }
    const QuizSession& quiz(QuizLevel level) const
    {
        return level == QuizLevel::Advanced ? m_advanced : m_novice;
    }
    const Run& run() const { return m_run; }
    const Champion& champion() const { return m_champion; }
    const MenuComposer& menu() const { return m_menu; }
    const ClassRecords& records() const { return *m_records; }
    // The signed-in pupil's row of the records; 0 when no row is selected.
    qint16 pupilRow() const;
    bool recordsLoaded() const;
    const QString& dataFolder() const;
    // The drive last chosen in the data folder dialog.
    const QString& dataDrive() const;
    QString menuFilePath() const;
    QString streakFilePath() const;
    // The streak record file's fields as last read (row 1: the champion's name and count).
    const std::array<std::array<QString, 3>, 3>& streakRecordFields() const { return m_streakRecord; }
    // True while pupils' records are read from and saved to a menu record file in the data folder;
    // false in a folder without one (until a teacher sets it up) or with one that could not be read.
    bool recordsKept() const;
    // Why they are not kept; nothing while they are.
    std::optional<RecordsNotKept> recordsNotKept() const;
    // How many records of the data folder (pupils' rows, a champion) this device keeps because the
    // folder has not taken them yet; they go when it does.
    qsizetype recordsKeptOnThisDevice() const;
    // Records or answers have gone to the data folder's server, which has not answered yet.
    bool recordsSending() const;

    void setRandomSource(std::unique_ptr<RandomSource> random);
    void setBeeper(Beeper* beeper); // not owned; nullptr makes the program silent
    // The clock that dates the answers in the answer log; nullptr for the system's.
    void setClock(std::unique_ptr<Clock> clock);

    // --- the program starts ---
    // Start values; the data folder is the given current folder.
    void start(const QString& currentDirectory);
    // The main window opens: the introduction page, the records and the scoreboards. Creates no file.
    void load();
    // The pupil chooses a page of the tab control; a closed page is refused.
    void openPage(int page);
    // The name box's text changed by choosing from the list: another name than the box showed
    // closes the pupil's pages, as typing does.
    void nameChosen(const QString& text);
    // The pupil typed in the name box: the pupil's pages close until the next sign-in.
    void nameTyped(const QString& text);

    // --- records, sign-in and the data folder (classroomrecords.cpp) ---
    void loadRecords();
    // Re-reads the file under its lock, keeps the signed-in pupil's row and rewrites the file.
    // False when the record could not be stored (the pupil has been told).
    bool saveRecords();
    // The data folder dialog has closed: the folder gets its two record files where they are missing.
    void ensureRecordFiles();
    // "はじめる": the pupil signs in with this name; the pupil's pages open.
    void signIn(const QString& name);
    // The teacher chooses a drive in the data folder dialog; it is remembered while the program runs.
    void chooseDrive(const QString& drive);
    // OK in the data folder dialog: the chosen folder becomes the data folder.
    void chooseFolder(const QString& folder);

    // --- quizzes (classroomquiz.cpp) ---
    // Shows the level's scoreboard line after reading the champion; when the pupil's best run
    // beats the champion's, the pupil becomes champion and the streak record file is rewritten.
    void recordChampionIfBeaten(QuizLevel level);
    void deal(QuizLevel level);
    void pickUp(QuizLevel level, int slot);
    // The food in hand goes onto the target: the board, the run, the champion, the records and
    // the answer log follow, and the answer's outcome is returned for the page to show.
    AnswerOutcome putDown(QuizLevel level, int target);
    // A dragged food dropped anywhere but on a target goes back to its slot; nothing else changes.
    void putBack(QuizLevel level);
    // The finish button: a new board, and back to the introduction with the other pages open.
    void finishQuiz(QuizLevel level);
    // The answers given since they were last written go into the answer log of the data folder
    // they were given in (answers are kept only where the record files are kept), never into
    // another. Done when a board is cleared or spoiled, at the finish button, at another sign-in,
    // at a change of folder and when the program closes; a failed write keeps them for the next
    // time and tells no pupil. True when no answer is left unwritten.
    bool writeAnswerLog();
    // The answers not yet in the answer log.
    const AnswerLog& pendingAnswers() const { return *m_answers; }

    // --- best menu (classroommenu.cpp) ---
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
    friend struct test::ClassroomProbe; // tests that set up what no verb reaches
    QuizSession& session(QuizLevel level) { return level == QuizLevel::Advanced ? m_advanced : m_novice; }
    void emitPages() { Q_EMIT pagesChanged(); }
    // Both levels' scoreboards, after the pupil or the records changed.
    void recordChampionsIfBeaten();
    // Reads the champion from the streak record file, and makes the pupil champion there when the
    // pupil's best run beats the record. Tells no view.
    void refreshChampion();
    // The same for a folder on a server: the pupil's new record shows at once and is kept on this
    // device; the courier compares it with the file and brings the champion the file names.
    void refreshChampionFromServer();
    void askServerForChampion();
    // What the server's answer brought: the records (shown again), and what to tell.
    void serverAnswered(const QList<Notice>& notices);
    // The level's scoreboard line from the run and the champion. Tells no view.
    void showScore(QuizLevel level);
    // Shows what a save of the records reports; true when the record was stored.
    bool told(const SaveResult& saved);

    Run m_run;
    Champion m_champion;
    MenuComposer m_menu;
    QuizSession m_novice{QuizLevel::Novice};
    QuizSession m_advanced{QuizLevel::Advanced};
    std::unique_ptr<ClassRecords> m_records;
    PageLock m_pages;
    QString m_nameText; // the text of the name box
    std::array<std::array<QString, 3>, 3> m_streakRecord;
    std::unique_ptr<RandomSource> m_random;
    std::unique_ptr<Clock> m_clock;
    Beeper* m_beeper = nullptr;
    std::unique_ptr<AnswerLog> m_answers;
    bool m_championAsked = false; // the courier has been asked for the champion
    bool m_championAgain = false; // ... and is to be asked again once it answers
    // Keeps the signed-in pupil's answer for the answer log.
    void noteAnswer(const AnswerOutcome& outcome);
};

} // namespace nibnib
