#pragma once
// Presses on a set of widgets that are either clicks or drags: a press that the owner accepts may
// become a drag once the pointer moves far enough, and a picture then follows the pointer until
// the button is let go. Touch screens send the same presses, moves and releases, so this serves
// them too.

#include <functional>
#include <QObject>
#include <QPixmap>
#include <QPoint>

class QLabel;
class QWidget;

namespace nibnib {

class DragPress : public QObject
{
public:
    struct Handlers
    {
        std::function<bool(int source)> press;                  // true: the press may become a drag
        std::function<QPixmap(int source, QSize size)> picture; // what follows the pointer
        std::function<void(int source, QPoint global)> drop;    // let go after dragging
    };

    // The picture that follows the pointer lives in `overlay`, at this size.
    DragPress(QWidget* overlay, QSize pictureSize, Handlers handlers);

    void watch(QWidget* source, int id);
    QLabel* picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_overlay;
    QLabel* m_picture;
    Handlers m_handlers;
    QList<QPair<QWidget*, int>> m_sources;
    int m_source = -1; // the accepted press, -1 when none
    QPoint m_startGlobal;
    bool m_dragging = false;
};

} // namespace nibnib
