// The polite end on SIGTERM, SIGINT and SIGHUP (a service manager, Ctrl+C in the terminal, a
// closed session): the handler only writes the signal's number into a pipe; the main thread sees
// the pipe's descriptor among the things its waits block on and runs the program's reaction
// there, so no work happens inside the handler.
#pragma once

#include <functional>

namespace platform {

// Installs the handlers (once) and the reaction, onSignal(signal number), run on the main thread
// for the first of these signals only; later ones are ignored, but a second SIGINT ends the
// program at once, as the operator pressing Ctrl+C again expects. The reaction is run by the next
// pass of window-system events (a waiting loop wakes for it) or by serviceTerminationSignals.
// Returns false when the pipe or the handlers could not be made.
bool watchTerminationSignals(std::function<void(int)> onSignal);

// The pipe's read end, for a wait that blocks on descriptors itself; -1 when nothing is watched.
int terminationSignalFd();

// Runs the reaction now when a signal has come and it has not run yet (a wait that dispatches
// nothing calls this after its descriptor woke it). True when a signal has come at any time.
bool serviceTerminationSignals();

// Hooks the pipe into the Qt event dispatcher; runProgram calls it once the application object
// exists (a no-op when nothing is watched).
void attachTerminationSignals();

}  // namespace platform
