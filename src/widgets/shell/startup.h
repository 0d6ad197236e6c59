#pragma once
// Start-up: the splash window, the shared state's start values, the main window.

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
    std::unique_ptr<nibnib::MainWindow> mainWindow; // MainWindow: the only instance
};

// Application-wide settings that do not depend on the pupil: names, fonts.
void prepareApplication(QApplication& app);

// StartUp: shows the splash, gives the shared state its start values (the data folder is the
// current folder), creates and loads the main window, closes the splash and shows the main
// window. A step that fails is skipped. Creates no file.
Program StartUp();

// What the program does once the application is prepared: StartUp, then the system ending the
// program (shutdown, log-out) closes it as the pupil's close does, then the event loop until the
// program ends. `started` runs once the main window is up (tests drive the program from there).
// The exit code: 1 when no main window could be made.
int runProgram(const std::function<void(Program&)>& started = {});

} // namespace nibnib
