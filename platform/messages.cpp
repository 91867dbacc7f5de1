#include "platform/messages.h"

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/observer.h"
#include "platform/wait.h"
#include "platform/window.h"

#include <deque>

namespace {

std::deque<MSG>& queue()
{
    static std::deque<MSG> q;
    return q;
}

bool addressedTo(const MSG& m, TWindow* filter)
{
    if (!filter)
        return true;
    for (TWindow* w = m.hwnd; w; w = w->GetParentO())
        if (w == filter)
            return true;
    return false;
}

bool inRange(const MSG& m, UINT msgMin, UINT msgMax)
{
    if (msgMin == 0 && msgMax == 0)
        return true;
    return m.message >= msgMin && m.message <= msgMax;
}

}  // namespace

bool PostMessage(TWindow* window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return false;
    queue().push_back({window, msg, wParam, lParam, platform::GetTickCount()});
    platform::noteActivity();
    return true;
}

LRESULT SendMessage(TWindow* window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return window ? window->WindowProc(msg, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode)
{
    // The quit waits behind what was posted before it, as a message of no window.
    queue().push_back({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, platform::GetTickCount()});
    platform::noteActivity();
}

bool PeekMessage(MSG& msg, TWindow* filter, UINT msgMin, UINT msgMax, UINT removeFlags)
{
    platform::processWindowSystemEvents();
    auto& q = queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (it->message == WM_QUIT) {
            // Everything of any window has been taken before the quit is seen; a filtered loop never
            // sees it.
            if (filter || !inRange(*it, msgMin, msgMax))
                continue;
            msg = *it;
            if (removeFlags & PM_REMOVE)
                q.erase(it);
            return true;
        }
        if (!addressedTo(*it, filter) || !inRange(*it, msgMin, msgMax))
            continue;
        msg = *it;
        if (removeFlags & PM_REMOVE)
            q.erase(it);
        return true;
    }
    if (filter)
        platform::announceShownDialogs();
    return false;
}

bool GetMessage(MSG& msg, TWindow* filter, UINT msgMin, UINT msgMax)
{
    for (;;) {
        // The look itself may bring a message (a watching operator answers a dialog it announces).
        const uint64_t seen = platform::activityCount();
        if (PeekMessage(msg, filter, msgMin, msgMax, PM_REMOVE))
            break;
        if (platform::activityCount() == seen)
            platform::waitForNextInput();
    }
    return msg.message != WM_QUIT;
}

void WaitMessage()
{
    // Until something new comes; what already waits does not count.
    uint64_t before = platform::activityCount();
    while (platform::activityCount() == before) {
        if (platform::waitForNextInput())
            break;
    }
}

bool TranslateMessage(const MSG&) { return false; }

LRESULT DispatchMessage(const MSG& msg)
{
    if (!msg.hwnd)
        return 0;
    return msg.hwnd->WindowProc(msg.message, msg.wParam, msg.lParam);
}

bool IsDialogMessage(TWindow*, MSG&) { return false; }

namespace platform {

int queuedMessageCount(TWindow* filter)
{
    int n = 0;
    for (const MSG& m : queue())
        if (m.message != WM_QUIT && addressedTo(m, filter))
            ++n;
    return n;
}

bool quitPending()
{
    for (const MSG& m : queue())
        if (m.message == WM_QUIT)
            return true;
    return false;
}

int quitCode()
{
    for (const MSG& m : queue())
        if (m.message == WM_QUIT)
            return static_cast<int>(m.wParam);
    return 0;
}

void resetMessageQueue() { queue().clear(); }

void dropMessagesFor(TWindow* window)
{
    auto& q = queue();
    for (auto it = q.begin(); it != q.end();) {
        if (it->hwnd == window || (it->message == WM_COMMAND && it->lParam == reinterpret_cast<LPARAM>(window)))
            it = q.erase(it);
        else
            ++it;
    }
}

bool takeNextMessage(MSG& msg, bool stopAtQuit)
{
    auto& q = queue();
    if (q.empty())
        return false;
    if (stopAtQuit && q.front().message == WM_QUIT)
        return false;
    msg = q.front();
    q.pop_front();
    return true;
}

bool frontIsQuit() { return !queue().empty() && queue().front().message == WM_QUIT; }

void dropQuitMessages()
{
    auto& q = queue();
    for (auto it = q.begin(); it != q.end();)
        it = it->message == WM_QUIT ? q.erase(it) : it + 1;
}

}  // namespace platform
