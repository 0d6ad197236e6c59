#pragma once
// Shared pieces of the tests: a data folder of their own, fixed chance, counted beeps, and the
// real main window built the way start-up builds it.

#include "core/base/seams.h"
#include "core/classroom/classroom.h"
#include "tests/support/classroomprobe.h"
#include "tests/support/windowprobe.h"
#include "widgets/shell/mainwindow.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

class QComboBox;

namespace nibnib::test {

// Numbers handed out in order, then again from the start.
class FixedRandom final : public RandomSource
{
public:
    explicit FixedRandom(QList<double> values) : m_values(std::move(values)) {}
    void seedFromClock() override { ++seeds; }
    double next() override
    {
        const double v = m_values.at(m_next % m_values.size());
        ++m_next;
        return v;
    }
    int seeds = 0;

private:
    QList<double> m_values;
    qsizetype m_next = 0;
};

// Deals the foods at these catalogue positions (1-based) in this order, board after board.
std::unique_ptr<FixedRandom> dealing(const QList<int>& positions);

class CountingBeeper final : public Beeper
{
public:
    void beep() override { ++count; }
    int count = 0;
};

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// CP932 text as the program writes it (twins put in), for fixtures written as readable Japanese
// (the tests compare against bytes too).
QByteArray cp932(const QString& text);

// The menu record file's first line "氏名;得点;メニュー１;…;メニュー５" with CR LF, as CP932 bytes
// written out by hand (not made by the program's own encoder).
const QByteArray& menuHeaderBytes();

// The two record files as a new folder gets them: the menu file's first line, and the streak
// file's first line with nobody's record.
void writeNewRecordFiles(const QString& folder);

// The scoreboard lines as a pupil reads them: the short one, and the long one with the champion.
QString shortScoreLine(int current, int best);
QString longScoreLine(int current, int best, const QString& champion, int run);

// A Classroom in its start-up state whose data folder is the given one.
std::unique_ptr<Classroom> makeClassroom(const QString& dataFolder);

// The real main window over a classroom, loaded (and shown when asked), as start-up does it.
struct App
{
    std::unique_ptr<Classroom> classroom;
    CountingBeeper beeper;
    std::unique_ptr<MainWindow> window;
};
std::unique_ptr<App> startApp(const QString& dataFolder, bool show = true,
                              std::unique_ptr<RandomSource> random = nullptr);

// The pupil types the name (committed by the input method) and presses "氏名の入力終了".
void signInThroughWindow(App& app, const QString& name);
// Clicks the page's tab, as a pupil chooses a page; the quiz and best-menu pages are built then.
// Returns the tab's page.
QWidget* openPage(App& app, int page);

// Opens the dish list and clicks the item at this row, the way a pupil chooses a dish; or the
// dish of this name from whichever list of the page holds it.
void chooseDish(QComboBox* combo, int index);
void chooseDish(QWidget* page, const QString& name);

// Opens something that may show a modal window, runs `drive` on that window once it is up, and
// closes it afterwards whatever `drive` did (so a failed check cannot leave the test hanging).
// True when a modal window was seen.
bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive);

template <typename T = QWidget> T* find(QWidget* root, const QString& objectName)
{
    return root->findChild<T*>(objectName);
}

} // namespace nibnib::test
