#pragma once
// What a screen reader is told the program's own windows are.

namespace nibnib {

// The program's windows that are plain widgets (the help viewer, クラスのきろく) are windows to a
// screen reader, named by their titles; without this they would count as a part of some other
// window. Dialogs and the main window have their roles already. Safe to call more than once.
void installWindowRoles();

} // namespace nibnib
