#pragma once
// Start-up: the splash window, the classroom in its start state, the main window.

#include <functional>
#include <memory>

class QApplication;

namespace nibnib {

class Classroom;
class MainWindow;
class Beeper;

struct Program
{
    std::unique_ptr<Classroom> classroom;
    std::unique_ptr<Beeper> beeper;
    std::unique_ptr<nibnib::MainWindow> mainWindow; // the program's only main window
};

// Application-wide settings that do not depend on the pupil: names, fonts.
void prepareApplication(QApplication& app);

// Shows the splash, starts the classroom (its data folder is the current folder; in a browser the
// folder records/ beside the page), creates and loads the main window, closes the splash and
// shows the main window. A step that fails is
// skipped, so that a pupil still gets as much of the program as could be made. Creates no file.
Program startProgram();

// What the program does once the application is prepared: startProgram, then the system ending the
// program (shutdown, log-out) closes it as the pupil's close does, then the event loop until the
// program ends. `started` runs once the main window is up (tests drive the program from there).
// The exit code: 1 when no main window could be made.
int runProgram(const std::function<void(Program&)>& started = {});

} // namespace nibnib
