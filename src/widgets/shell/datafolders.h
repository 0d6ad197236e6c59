#pragma once
// Where the program's own files are: the help file and the Japanese font.

#include <QStringList>

namespace nibnib {

// The folders the program's own files are looked for in, in order: beside the executable, the
// installed data folder, the data folder relative to the executable (a package installed under
// another prefix), ../share/nibnib beside the executable. A build copies them beside the built
// executable.
QStringList programDataFolders();

} // namespace nibnib
