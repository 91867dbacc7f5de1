#include "platform/wait.h"

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/observer.h"
#include "platform/windowwidget.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

std::atomic<uint64_t> g_activity{0};
std::atomic<bool> g_wakePosted{false};

// Receives the wake-up event that noteActivity posts, so that a blocked dispatcher returns.
class Waker : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User + 0x5A1) {
            g_wakePosted = false;
            return true;
        }
        return QObject::event(e);
    }
};

std::atomic<Waker*> g_waker{nullptr};

}  // namespace

namespace platform {

void initWaker()
{
    if (!g_waker.load() && QCoreApplication::instance()) {
        auto* w = new Waker;
        w->moveToThread(QCoreApplication::instance()->thread());
        g_waker = w;
    }
}

uint64_t activityCount() { return g_activity.load(); }

void noteActivity()
{
    ++g_activity;
    if (!g_wakePosted.exchange(true)) {
        if (Waker* w = g_waker.load())
            QCoreApplication::postEvent(w, new QEvent(static_cast<QEvent::Type>(QEvent::User + 0x5A1)));
        else
            g_wakePosted = false;
    }
}

bool waitForInputUntil(uint64_t deadlineNs)
{
    // Posted messages must be able to wake the dispatcher, whoever made the application object.
    initWaker();
    const uint64_t beforeObserver = activityCount();
    if (UiObserver* o = uiObserver())
        o->waiting();
    // Only what arrives from now on ends the wait: messages already queued are the caller's to
    // take or to leave (a wait that dispatches nothing must still block).
    uint64_t before = activityCount();
    processWindowSystemEvents();
    if (activityCount() != before)
        return true;

    Clock& c = clock();
    // On the real clock, what a watching operator did on being told of the wait is there to be
    // taken: blocking now would leave it waiting for the next event. (The virtual clock still
    // lets its slice pass first, as the scripted benches expect.)
    if (!c.isVirtual() && beforeObserver != before)
        return true;
    if (c.isVirtual()) {
        auto& vc = static_cast<VirtualClock&>(c);
        // In nanoseconds: a wait ends at the event itself, not at the next whole millisecond.
        uint64_t now = vc.nowNs();
        uint64_t limit = std::min(deadlineNs, now + uint64_t(VIRTUAL_SLICE_MS) * Clock::NS_PER_MS);
        uint64_t next = vc.nextEventNs();
        uint64_t target = std::min(limit, std::max(next, now));
        vc.advanceToNs(target);
        processWindowSystemEvents();
        return activityCount() != before || target < limit;
    }

    const uint64_t now = c.nowNs();
    if (deadlineNs <= now)
        return false;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        // Nothing to wake us: a bounded slice.
        const uint64_t left = deadlineNs == NO_DEADLINE ? VIRTUAL_SLICE_MS : (deadlineNs - now) / Clock::NS_PER_MS + 1;
        c.sleepMs(static_cast<uint32_t>(std::min<uint64_t>(left, VIRTUAL_SLICE_MS)));
        return deadlineNs == NO_DEADLINE;
    }
    // A single-shot timer at the deadline bounds the wait; anything else that the dispatcher
    // wakes for (input, the serial line's notifier, the signal pipe, a posted event) ends it early.
    QTimer timer;
    if (deadlineNs != NO_DEADLINE) {
        const uint64_t ms = (deadlineNs - now + Clock::NS_PER_MS - 1) / Clock::NS_PER_MS;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(static_cast<int>(std::min<uint64_t>(ms, 0x7FFFFFFF)));
    }
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    const bool timedOut = deadlineNs != NO_DEADLINE && !timer.isActive();
    timer.stop();
    processWindowSystemEvents();
    return !timedOut || activityCount() != before;
}

bool waitForInput(uint32_t maxMs) { return waitForInputUntil(clock().nowNs() + uint64_t(maxMs) * Clock::NS_PER_MS); }

bool waitForNextInput() { return waitForInputUntil(NO_DEADLINE); }

uint64_t nextCalendarSecondNs()
{
    Clock& c = clock();
    if (c.isVirtual())
        return NO_DEADLINE;
    using namespace std::chrono;
    constexpr uint64_t NS_PER_S = 1000000000;
    const uint64_t intoSecond =
        static_cast<uint64_t>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count()) % NS_PER_S;
    // A millisecond past the tick, so that the count has surely moved on when the wait ends.
    return c.nowNs() + (NS_PER_S - intoSecond) + Clock::NS_PER_MS;
}

}  // namespace platform
