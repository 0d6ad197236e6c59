#pragma once
// A quiz page; one class serves both levels. It shows the level's board from the core and
// forwards the pupil's clicks, drags and drops; the rules are the core's.

#include "core/quiz/quizboard.h"

#include <array>
#include <QPoint>
#include <QWidget>

class QGroupBox;
class QLabel;
class QKeyEvent;
class QPushButton;

namespace nibnib {

class Classroom;
class DragPress;
class PictureKeys;

class QuizPage : public QWidget
{
    Q_OBJECT
public:
    QuizPage(Classroom& classroom, QuizLevel level, QWidget* parent = nullptr);

    QuizLevel level() const { return m_level; }

public Q_SLOTS:
    // "最高点の確認": the class's best runs in a small read-only list.
    void showBestRuns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoard();
    void buildTargets();
    void buildButtons();
    void render();
    bool targetImageEvent(int target, QEvent* event);
    int targetAt(const QPoint& globalPos) const;
    QString controlName(const char* role) const;
    QString controlName(const char* role, int index) const;
    // The keyboard and the screen reader (quizpagekeys.cpp).
    void buildKeys();
    bool foodKey(int slot, const QKeyEvent& key);
    bool targetKey(int target, const QKeyEvent& key);
    bool putBackByKey();
    void putDownAndTell(int target, bool byKey);
    void describeForReaders(const QuizBoard& board);

    Classroom& m_classroom;
    QuizLevel m_level;
    QLabel* m_score = nullptr;
    QGroupBox* m_frame = nullptr;
    std::array<QLabel*, BoardSlots> m_foodImages{};
    std::array<QLabel*, BoardSlots> m_foodLabels{};
    std::array<QLabel*, MaxTargets> m_targets{};
    QPushButton* m_bestScore = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_finish = nullptr;

    DragPress* m_drag = nullptr; // clicks and drags of the foods
    PictureKeys* m_foodKeys = nullptr;
    PictureKeys* m_targetKeys = nullptr;
};

} // namespace nibnib
