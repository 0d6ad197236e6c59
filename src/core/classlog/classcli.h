#pragma once
// The class's records from the command line, for scripts and school ICT staff, without a window
// and without a display:
//   nibnib --class-csv FOLDER      ひとりひとり as CSV on standard output
//   nibnib --mistakes-csv FOLDER   まちがえやすい食べ物 (both levels, all time) as CSV
//   nibnib --help                  what the program understands
// A folder or file that is missing or does not read: one Japanese line on standard error, exit 2.

#include <optional>
#include <QStringList>

class QIODevice;

namespace nibnib {

// True when the first argument asks for one of the commands above (checked on the raw arguments,
// before any application object exists, so that the window system is never started).
bool isClassCommand(int argc, const char* const* argv);

// Runs the command that the arguments (the program's name first) ask for and gives its exit
// code; nothing when they ask for none of them.
std::optional<int> runClassCommand(const QStringList& arguments, QIODevice& out, QIODevice& err);

// Runs the command on standard output and error, with a core application only.
int runClassCommandLine(int argc, char** argv);

} // namespace nibnib
