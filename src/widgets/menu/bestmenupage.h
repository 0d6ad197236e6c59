#pragma once
// The best-menu page: three dish lists, the table of five slots, the score line and the buttons.
// It shows the core's menu and turns the pupil's choices and presses into the classroom's verbs.

#include <array>
#include <QPushButton>
#include <QWidget>

class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;

namespace nibnib {

class Classroom;
class PictureKeys;
struct NutrientMessage;

// A button that reports a mouse button being pressed over it, whichever button it is. It takes
// no keyboard focus, so it cannot be pressed from the keyboard.
class MousePressButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MousePressButton(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void mousePressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class BestMenuPage : public QWidget
{
    Q_OBJECT
public:
    explicit BestMenuPage(Classroom& classroom, QWidget* parent = nullptr);
    // Fills the three dish lists; the main window's load calls it once.
    void fillDishLists();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBestMenu();
    void showNutrientMessage(const NutrientMessage& message);
    // Opens the hint dialog and returns it (it deletes itself once closed).
    QDialog* showHint();
    // The table's slots from the keyboard (bestmenupagekeys.cpp).
    void buildSlotKeys();
    bool slotKey(int slot, const QKeyEvent& key);
    void showNutrientsOf(int slot);
    bool dishListKey(QComboBox* combo, const QKeyEvent& key);

    Classroom& m_classroom;
    std::array<QComboBox*, 3> m_combos{};
    std::array<QLabel*, 5> m_images{};
    std::array<QLabel*, 5> m_captions{};
    QLabel* m_score = nullptr;
    PictureKeys* m_slotKeys = nullptr;
};

} // namespace nibnib
