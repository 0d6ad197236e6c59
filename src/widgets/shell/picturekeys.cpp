/*
 * Gives a grid of picture widgets arrow-key movement and two outline overlays. The constructor
 * sets each picture to Tab focus and installs this object as its event filter. eventFilter maps
 * the watched widget to its list index, moves focus with the arrows through step, and hands other
 * unmodified keys to the owner's handler by id. On focus, move, resize and hide it calls
 * placeMarks, so the focus and chosen outlines follow their pictures.
 */
#include "widgets/shell/picturekeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace nibnib {

// An outline around a picture, drawn over it and letting the mouse through.
class PictureMark : public QWidget
{
public:
    // The outline reaches 4 pixels past the picture on each side, so its stroke sits around the
    // picture rather than on it.
    static constexpr int Margin = 4;

    PictureMark(QWidget* parent, bool dashed) : QWidget(parent), m_dashed(dashed)
    {
        // The mark is raised above the pictures, so mouse clicks must pass through it to the
        // picture underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    // A null picture hides the mark. Otherwise a 40×40 picture at (10,10) gives a 48×48 mark at
    // (6,6), in the same parent's coordinates.
    void surround(QWidget* picture)
    {
        if (!picture) {
            hide();
            return;
        }
        setGeometry(picture->geometry().adjusted(-Margin, -Margin, Margin, Margin));
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
        QPen pen(m_dashed ? colour.lighter(130) : colour, m_dashed ? 3 : 4);
        if (m_dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Half the pen width keeps the stroke inside the widget: the solid 4-pixel pen gives an
        // inset of 2.5, the dashed 3-pixel pen 1.5.
        const qreal inset = pen.widthF() / 2 + (m_dashed ? 0 : 0.5);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
    }

private:
    bool m_dashed;
};

PictureKeys::PictureKeys(const QList<QPair<QWidget*, int>>& pictures, int columns, KeyHandler keys)
    : QObject(pictures.isEmpty() ? nullptr : pictures.first().first), m_pictures(pictures),
      m_columns(std::max(columns, 1)), m_keys(std::move(keys))
{
    QWidget* parent = pictures.first().first->parentWidget();
    m_chosenMark = new PictureMark(parent, true);
    m_focusMark = new PictureMark(parent, false);
    for (const auto& [widget, id] : pictures) {
        widget->setFocusPolicy(Qt::TabFocus);
        widget->installEventFilter(this);
    }
}

QList<QWidget*> PictureKeys::widgets() const
{
    QList<QWidget*> list;
    for (const auto& picture : m_pictures)
        list.append(picture.first);
    return list;
}

int PictureKeys::indexOf(QObject* widget) const
{
    for (int i = 0; i < m_pictures.size(); ++i) {
        if (m_pictures[i].first == widget)
            return i;
    }
    return -1;
}

int PictureKeys::indexOfId(int id) const
{
    for (int i = 0; i < m_pictures.size(); ++i) {
        if (m_pictures[i].second == id)
            return i;
    }
    return -1;
}

bool PictureKeys::reachable(int index) const
{
    const QWidget* widget = m_pictures[index].first;
    // setReachable switches focusPolicy between TabFocus and NoFocus, so this checks that flag
    // together with whether the widget is enabled.
    return widget->focusPolicy() != Qt::NoFocus && widget->isEnabled();
}

void PictureKeys::setReachable(int id, bool reachable)
{
    const int index = indexOfId(id);
    if (index >= 0)
        m_pictures[index].first->setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
}

void PictureKeys::focus(int id)
{
    const int index = indexOfId(id);
    if (index >= 0)
        m_pictures[index].first->setFocus(Qt::OtherFocusReason);
}

void PictureKeys::focusAgain()
{
    // m_last is set on each FocusIn; a picture since made unreachable falls back to the first
    // reachable one.
    if (m_last >= 0 && reachable(m_last)) {
        m_pictures[m_last].first->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (int i = 0; i < m_pictures.size(); ++i) {
        if (reachable(i)) {
            m_pictures[i].first->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void PictureKeys::setChosen(int id)
{
    m_chosen = indexOfId(id);
    placeMarks();
}

// Left and right go to the neighbour in reading order, up and down a row; a picture that cannot
// be reached is passed over.
void PictureKeys::step(int from, int by)
{
    // With 3 columns, Down from index 4 tries 7, then 10, and so on. It stops at either end of the
    // list without wrapping, and focus stays put if nothing is reachable.
    for (int i = from + by; i >= 0 && i < m_pictures.size(); i += by) {
        if (reachable(i)) {
            m_pictures[i].first->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void PictureKeys::placeMarks()
{
    m_chosenMark->surround(m_chosen >= 0 ? m_pictures[m_chosen].first : nullptr);
    QWidget* focused = nullptr;
    for (const auto& picture : std::as_const(m_pictures)) {
        if (picture.first->hasFocus())
            focused = picture.first;
    }
    m_focusMark->surround(focused);
}

bool PictureKeys::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    // Events of widgets not in the list get the base class's handling.
    if (index < 0)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_last = index;
        placeMarks();
        break;
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
        placeMarks();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl, Alt or Meta go on unhandled, so window shortcuts such as Alt+1 still
        // reach the window.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Left:
            step(index, -1);
            return true;
        case Qt::Key_Right:
            step(index, 1);
            return true;
        case Qt::Key_Up:
            step(index, -m_columns);
            return true;
        case Qt::Key_Down:
            step(index, m_columns);
            return true;
        default:
            // The owner sees the focused picture's id, not its index; a false answer lets the key
            // continue to the widget.
            if (m_keys(m_pictures[index].second, *key)) {
                key->accept();
                return true;
            }
            return false;
        }
    }
    default:
        break;
    }
    return false;
}

} // namespace nibnib
