// Self-pipe for the termination signals. The handler is async-signal-safe (write, and for a
// second SIGINT sigaction and raise); everything else runs on the main thread.
#include "platform/signals.h"

#include "platform/wait.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;
bool g_reacted = false;
std::function<void(int)> g_onSignal;
QSocketNotifier* g_notifier = nullptr;

void onTerminationSignal(int sig)
{
    const int saved = errno;
    if (g_received != 0 && sig == SIGINT) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGINT, &dfl, nullptr);
        ::raise(SIGINT);
    }
    if (g_received == 0) {
        g_received = sig;
        const unsigned char b = static_cast<unsigned char>(sig);
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
    }
    errno = saved;
}

void drainPipe()
{
    unsigned char buf[16];
    while (::read(g_pipe[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace

bool watchTerminationSignals(std::function<void(int)> onSignal)
{
    g_onSignal = std::move(onSignal);
    if (g_pipe[0] < 0) {
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_pipe[0] = g_pipe[1] = -1;
            return false;
        }
        struct sigaction sa {};
        sa.sa_handler = onTerminationSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int s : kSignals)
            if (::sigaction(s, &sa, nullptr) != 0)
                return false;
    }
    attachTerminationSignals();
    return true;
}

int terminationSignalFd() { return g_pipe[0]; }

bool serviceTerminationSignals()
{
    if (g_pipe[0] < 0 || g_received == 0)
        return false;
    drainPipe();
    if (!g_reacted) {
        g_reacted = true;
        noteActivity();
        if (g_onSignal)
            g_onSignal(g_received);
    }
    return true;
}

void attachTerminationSignals()
{
    if (g_pipe[0] < 0 || g_notifier || !QCoreApplication::instance())
        return;
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier, &QSocketNotifier::activated, [] { serviceTerminationSignals(); });
}

}  // namespace platform
