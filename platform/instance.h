// Window search across programs of the same user, for the single-instance rule: every shown
// top-level frame publishes its window class and title; FindWindow looks through the frames of all
// running programs of this user, and activation asks the owning program to bring its frame to the
// front.
//
// Each publishing process runs one local-socket server in a runtime directory of mode 0700
// ($XDG_RUNTIME_DIR/sorvik, else /tmp/sorvik-<uid>; SORVIK_RUNTIME_DIR overrides both, for tests).
// The server answers from a thread of its own, so a frame stays findable while its program is busy
// in a long wait; activation callbacks run on the main thread, from its event loop. Asking works
// without an event loop (blocking socket calls with short time limits), so it can run before the
// application's loop starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// A window handle of our own: 0 means none. It names a published window of some process of this
// user; it stays valid while that window is published.
using HWND = std::uintptr_t;

// Publishes a window; onActivate runs on the main thread when some program activates it.
// Returns the handle for the calls below (> 0). A registry directory that fails its safety check
// leaves the window findable by this process only.
int publishWindow(const std::string& windowClass, const std::string& title, std::function<void()> onActivate);
void updatePublishedTitle(int handle, const std::string& title);
void unpublishWindow(int handle);

// The first published window whose class and title equal the given ones, compared ignoring case
// (as FindWindow does); a null className or title matches any. This process's own windows come
// first. 0 when none.
HWND FindWindow(const char* className, const char* title);

// Asks the owner of a found window to bring it to the front (its onActivate runs there).
// True when the owner accepted; false when the window is gone.
bool activateFoundWindow(HWND window);

// Copies the window's current title into buf (cut to size - 1, always terminated); returns its
// length, 0 when the window is gone.
int GetWindowText(HWND window, char* buf, int size);

// True while the window is published.
bool IsWindow(HWND window);

// The registry directory in force, after its check ("" when it is refused: wrong owner, mode or
// not a directory). Created with mode 0700 when missing.
std::string registryDirectory();

}  // namespace platform
