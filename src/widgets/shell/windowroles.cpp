#include "widgets/shell/windowroles.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QMainWindow>
#include <QWidget>

namespace nibnib {
namespace {

// Asked for each class of an object from the most derived one up: answers only for a window of
// this program's own classes, under that class's own name, so every other widget keeps the
// interface Qt gives it. A window's interface takes its name from the window title.
QAccessibleInterface* windowRole(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || !className.startsWith(QLatin1String("nibnib::")) ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->windowType() != Qt::Window || qobject_cast<QDialog*>(widget) ||
        qobject_cast<QMainWindow*>(widget))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void installWindowRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(&windowRole);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace nibnib
