// Record file operations, sign-in and the data folder change.
#include "app/classroom.h"

namespace nibnib {

void Classroom::LoadMenuRecords() {}
bool Classroom::SaveMenuRecords() { return false; }
void Classroom::EnsureRecordFiles() {}
void Classroom::NibnibIniFinCommand_Click() {}
void Classroom::applyChosenFolder(const QString&) {}

} // namespace nibnib
