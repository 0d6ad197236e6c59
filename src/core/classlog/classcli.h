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

// Anything else but Qt's own options for a window (-platform, -style, -session, ...) is not
// understood: the usage on standard error, exit 2, and no window.

// True when the arguments are not only the window's own options: one of the commands above or
// something not understood (checked on the raw arguments, before any application object exists,
// so that the window system is never started).
bool isClassCommand(int argc, const char* const* argv);

// Runs the command that the arguments (the program's name first) ask for and gives its exit
// code; nothing when there are only the window's options.
std::optional<int> runClassCommand(const QStringList& arguments, QIODevice& out, QIODevice& err);

// Runs the command on standard output and error, with a core application only. A standard
// output that does not take all of it is a failure.
int runClassCommandLine(int argc, char** argv);

// For arguments that the window's application object left over, not having understood them:
// the usage on the error device; exit code 2.
int refuseArguments(const QStringList& arguments, QIODevice& err);
int refuseArgumentsOnStandardError(const QStringList& arguments);

} // namespace nibnib
