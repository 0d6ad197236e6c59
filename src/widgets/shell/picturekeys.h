#pragma once
// The keyboard's way to a set of pictures laid out in a grid (the foods, the targets, the menu
// table): Tab stops on every picture that takes focus, the arrow keys move within the grid, and
// the owner acts on the other keys. A thick rounded outline marks the focused picture; a second,
// dashed one can mark a chosen picture (the food in hand).

#include <functional>
#include <QList>
#include <QObject>
#include <QPair>

class QKeyEvent;
class QWidget;

namespace nibnib {

class PictureMark;

class PictureKeys : public QObject
{
public:
    // Called with the focused picture's id; true when the key did something.
    using KeyHandler = std::function<bool(int id, const QKeyEvent& key)>;

    // `pictures` in reading order (left to right, then the next row), `columns` to a row. The
    // marks are drawn in the first picture's parent.
    PictureKeys(const QList<QPair<QWidget*, int>>& pictures, int columns, KeyHandler keys);

    // Lets the picture of this id be reached by Tab and the arrows, or not (an empty slot).
    void setReachable(int id, bool reachable);
    // Focuses this picture, or the one focused last, or the first that can be reached.
    void focus(int id);
    void focusAgain();
    // Marks the chosen picture; -1 for none.
    void setChosen(int id);

    QList<QWidget*> widgets() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* widget) const;
    int indexOfId(int id) const;
    bool reachable(int index) const;
    void step(int from, int by);
    void placeMarks();

    QList<QPair<QWidget*, int>> m_pictures;
    int m_columns;
    KeyHandler m_keys;
    int m_last = -1;   // index of the picture focused last
    int m_chosen = -1; // index of the chosen picture
    PictureMark* m_focusMark = nullptr;
    PictureMark* m_chosenMark = nullptr;
};

} // namespace nibnib
