/*
 * Sets the line as the label's accessible description, then raises an Alert accessibility event
 * for that label.
 */
#include "widgets/shell/spokenline.h"

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace nibnib {

void announce(QWidget* statusLabel, const QString& line)
{
    statusLabel->setAccessibleDescription(line);
    QAccessibleEvent alert(statusLabel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace nibnib
