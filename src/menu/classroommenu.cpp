// Composing, scoring and clearing the best menu.
#include "app/classroom.h"

namespace nibnib {

void Classroom::NibnibBestImageCombo_Click(int, int) {}
void Classroom::NibnibBestImage_MouseDown(int, Qt::MouseButton) {}
void Classroom::NibnibBestOKCommand_MouseDown(Qt::MouseButton) {}
void Classroom::NibnibBestRetryCommand_Click() {}
void Classroom::NibnibBestFinCommand_Click() {}

} // namespace nibnib
