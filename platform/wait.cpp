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

bool waitForInput(uint32_t maxMs)
{
    if (UiObserver* o = uiObserver())
        o->waiting();
    // Only what arrives from now on ends the wait: messages already queued are the caller's to
    // take or to leave (a wait that dispatches nothing must still block).
    uint64_t before = activityCount();
    processWindowSystemEvents();
    if (activityCount() != before)
        return true;

    Clock& c = clock();
    if (c.isVirtual()) {
        auto& vc = static_cast<VirtualClock&>(c);
        // In nanoseconds: a wait ends at the event itself, not at the next whole millisecond.
        uint64_t now = vc.nowNs();
        uint64_t limit = now + uint64_t(maxMs) * Clock::NS_PER_MS;
        uint64_t next = vc.nextEventNs();
        uint64_t target = std::min(limit, std::max(next, now));
        vc.advanceToNs(target);
        processWindowSystemEvents();
        return activityCount() != before || target < limit;
    }

    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        c.sleepMs(maxMs);
        return false;
    }
    // A single-shot timer bounds the wait; anything else that the dispatcher wakes for (input, a
    // socket notifier of the serial port, a posted event) ends it early.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(static_cast<int>(maxMs));
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    bool timedOut = !timer.isActive();
    timer.stop();
    processWindowSystemEvents();
    return !timedOut || activityCount() != before;
}

}  // namespace platform
