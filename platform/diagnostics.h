// One line on stderr for a start-up failure whose message box names no path: the operator sees
// the program's own text, and a terminal or a service log shows what was tried and why it failed.
#pragma once

#include <string>

namespace platform {

// "<program>: cannot read <absolute path>: <the system's reason>" for a file the program could not
// read; the reason is found by opening the path again (so errno of an earlier call is not needed).
void reportUnreadableFile(const char* path);
// "<program>: cannot write <absolute path>: <the reason of err>" for a file the program could not
// create or write.
void reportUnwritableFile(const char* path, int err);

// Remembers why COM(port + 1) did not open (the device's own error text, which names the path);
// an empty text forgets it (the port opened).
void notePortFailure(int port, const std::string& why);
// One line for each port that did not open since the last call, then forgets them.
void reportPortFailures();

}  // namespace platform
