/*
 * Turns left presses on watched widgets into clicks or drags. watch() registers each source with
 * an id and installs this object as its event filter, and eventFilter maps the watched widget back
 * to that id. A press the press handler accepts records its start point. Once the pointer has
 * moved the platform's drag distance, the picture handler fills the label, which then follows the
 * pointer over the overlay. The release hides it and calls drop only if a drag happened.
 */
#include "widgets/shell/dragpress.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace nibnib {

DragPress::DragPress(QWidget* overlay, QSize pictureSize, Handlers handlers)
    : QObject(overlay), m_overlay(overlay), m_picture(new QLabel(overlay)), m_handlers(std::move(handlers))
{
    // Mouse events pass through the picture to whatever lies below it.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->resize(pictureSize);
    m_picture->hide();
}

void DragPress::watch(QWidget* source, int id)
{
    m_sources.append({source, id});
    source->installEventFilter(this);
}

bool DragPress::eventFilter(QObject* watched, QEvent* event)
{
    int id = -1;
    // No break: if a widget was watched twice, its last entry's id wins.
    for (const auto& [widget, index] : std::as_const(m_sources)) {
        if (widget == watched)
            id = index;
    }
    if (id < 0)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (m_handlers.press(id)) {
            m_source = id;
            m_startGlobal = mouse->globalPosition().toPoint();
            m_dragging = false;
        }
        // A left press is consumed whether the handler accepted it or not, so the source widget
        // itself never sees it.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_source != id || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        // Manhattan length: a move of 3 right and 2 down counts as 5 against the start distance.
        if (!m_dragging && (global - m_startGlobal).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            m_picture->setPixmap(m_handlers.picture(id, m_picture->size()));
            m_picture->raise();
            m_picture->show();
        }
        if (m_dragging)
            m_picture->move(m_overlay->mapFromGlobal(global) - m_picture->rect().center());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || m_source != id)
            return false;
        // Taken before the reset, so drop is called only for a real drag and a plain click ends
        // quietly.
        const bool dragged = m_dragging;
        m_source = -1;
        m_dragging = false;
        m_picture->hide();
        if (dragged)
            m_handlers.drop(id, mouse->globalPosition().toPoint());
        return true; // a click: what was pressed stays pressed on
    }
    default:
        return false;
    }
}

} // namespace nibnib
