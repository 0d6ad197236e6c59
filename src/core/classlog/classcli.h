#pragma once
// The class's records from the command line, for scripts and school ICT staff, without a window
// and without a display:
//   nibnib --class-csv FOLDER      ひとりひとり as CSV on standard output
//   nibnib --mistakes-csv FOLDER   まちがえやすい食べ物 (both levels, all time) as CSV
//   nibnib --help                  what the program understands
// A folder or file that is missing or does not read: one Japanese line on standard error, exit 2.
// FOLDER may be the address of a folder on a server (https://class@school.example/records/): an
// address with a user name and no password takes the password from the first line of standard
// input (typed unseen when that is a terminal), as a password in the address shows in the list
// of processes that every user of the PC can read; one in the address still serves, with a
// warning. A password goes over https only, or over http to this PC.

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

class QIODevice;

namespace nibnib {

// Anything else but Qt's own options for a window (-platform, -style, -session, ...) is not
// understood: the usage on standard error, exit 2, and no window.

// True when the arguments are not only the window's own options: one of the commands above or
// something not understood (checked on the raw arguments, before any application object exists,
// so that the window system is never started).
bool isClassCommand(int argc, const char* const* argv);

// The password for an address that names a user but no password, given the prompt to show where
// someone types it; nothing when none could be read.
using PasswordReader = std::function<std::optional<QString>(const QString& prompt)>;

// Runs the command that the arguments (the program's name first) ask for and gives its exit
// code; nothing when there are only the window's options. Without a password reader, an address
// that needs a password is refused.
std::optional<int> runClassCommand(const QStringList& arguments, QIODevice& out, QIODevice& err,
                                   const PasswordReader& readPassword = {});

// Runs the command on standard output and error, with a core application only, a password from
// standard input. A standard output that does not take all of it is a failure.
int runClassCommandLine(int argc, char** argv);

// For arguments that the window's application object left over, not having understood them:
// the usage on the error device; exit code 2.
int refuseArguments(const QStringList& arguments, QIODevice& err);
int refuseArgumentsOnStandardError(const QStringList& arguments);

} // namespace nibnib
