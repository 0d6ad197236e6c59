#pragma once
// What a screen reader is told besides the focus: a line that a sighted pupil sees happen (an
// answer taken or refused). The line becomes the description of the page's status label and an
// alert goes out for it, so that assistive tools read it at once.

class QString;
class QWidget;

namespace nibnib {

void announce(QWidget* statusLabel, const QString& line);

} // namespace nibnib
