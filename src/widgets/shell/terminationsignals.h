#pragma once
// The system ending the program (shutdown, log-out: SIGTERM, SIGHUP) closes it the way the pupil
// closing the window does, so that pending answers and the window's place are written first.

#include <functional>

class QObject;

namespace nibnib {

// From now on, a termination signal calls `close` on the GUI thread, from the event loop, for as
// long as `context` lives. The signal handler itself only wakes the event loop. A signal the
// program was started to ignore (SIGHUP under nohup) stays ignored. Does nothing where the
// system has no such signals.
void closeOnTerminationSignals(QObject* context, std::function<void()> close);

} // namespace nibnib
