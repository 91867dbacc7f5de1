// CPU use and wake-ups of the waits on the real clock, against sorvik-sim on a pty:
//  - the real sorvikw, idle after it found the programmer on the simulator (60 s);
//  - a byte wait of an operation (rxChar) for a programmer that never answers, until the
//    operation's time-out ends it (40 s, as a device operation waits); the time-out message is
//    answered at once;
//  - the handshake's bounded wait (waitForRx) on the silent line (3 s);
//  - the port object's own blocking wait (GFSerial::GetChar with a time limit, 3 s).
// SORVIK_IDLE_BENCH_SECONDS sets every duration at once. Each reports cpu_percent (process CPU
// time of all threads over wall time, in percent of one core) and wakeups_per_s (the context
// switches of all its threads per second: every time it went to sleep and was woken, or was
// preempted).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/globals.h"
#include "pure/textutil.h"
#include "app/timer.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/observer.h"
#include "platform/resource.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "resources/modules.h"
#include "bench_frame.h"

namespace {

using namespace benchsupport;

// Every duration, or the given default.
uint32_t benchSeconds(uint32_t byDefault = 3) { return secondsFrom("SORVIK_IDLE_BENCH_SECONDS", byDefault); }

// Answers every dialog with OK, as an operator would the time-out message, and notes when the
// first one came up.
class OkOperator : public platform::UiObserver {
public:
    void dialogShown(TDialog& dialog) override
    {
        if (!shown) {
            shown = true;
            cpuAtPrompt = meter ? meter->percent() : 0;
            wallAtPrompt = meter ? meter->wall() : 0;
            wakeupsAtPrompt = meter ? meter->wakeupsPerSecond() : 0;
        }
        ::PostMessage(&dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }
    const CpuMeter* meter = nullptr;
    bool shown = false;
    double cpuAtPrompt = 0, wallAtPrompt = 0, wakeupsAtPrompt = 0;
};

// A device operation's byte wait for a programmer that never answers, until the operation's
// time-out ends it with its message (answered at once).
void BM_RxCharSilentProgrammer(benchmark::State& state)
{
    SimProcess simulator({"--silence"});
    std::unique_ptr<TFrame> frame = frameWithPortOpen(state, simulator);
    if (!frame)
        return;
    const uint32_t seconds = benchSeconds(40);
    OkOperator op;
    platform::setUiObserver(&op);
    short result = 0;
    double total = 0;
    for (auto _ : state) {
        frame->abortFlag = 0;
        frame->timer->endTimer();
        frame->timer->startTimer(seconds);
        CpuMeter meter;
        op.meter = &meter;
        meter.start();
        result = frame->rxChar();
        total = meter.percent();
        frame->timer->endTimer();
    }
    platform::setUiObserver(nullptr);
    if (result != RX_ABORTED || !op.shown)
        state.SkipWithError("rxChar did not end with the time-out");
    state.counters["cpu_percent"] = op.cpuAtPrompt;
    state.counters["wakeups_per_s"] = op.wakeupsAtPrompt;
    state.counters["wait_s"] = op.wallAtPrompt;
    state.counters["cpu_percent_with_prompt"] = total;
    frame->deinitComm();
}
BENCHMARK(BM_RxCharSilentProgrammer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The handshake's bounded waits on the silent line, one after the other.
void BM_WaitForRxSilentPort(benchmark::State& state)
{
    SimProcess simulator({"--silence"});
    std::unique_ptr<TFrame> frame = frameWithPortOpen(state, simulator);
    if (!frame)
        return;
    const uint32_t seconds = benchSeconds();
    double cpu = 0, wall = 0, wakeups = 0;
    int answered = 0;
    for (auto _ : state) {
        CpuMeter meter;
        meter.start();
        for (uint32_t i = 0; i < seconds; ++i)
            answered += frame->waitForRx(1000);
        cpu = meter.percent();
        wall = meter.wall();
        wakeups = meter.wakeupsPerSecond();
    }
    if (answered != 0)
        state.SkipWithError("a byte came from a silent programmer");
    state.counters["cpu_percent"] = cpu;
    state.counters["wakeups_per_s"] = wakeups;
    state.counters["wait_s"] = wall;
    frame->deinitComm();
}
BENCHMARK(BM_WaitForRxSilentPort)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The port object's own wait with a time limit, as the kit offers it to non-dispatching callers.
void BM_GFSerialGetCharSilentPort(benchmark::State& state)
{
    SimProcess simulator({"--silence"});
    if (!simulator.error().empty()) {
        state.SkipWithError(simulator.error().c_str());
        return;
    }
    ensureApplication();
    setenv("SORVIK_COM1", simulator.path().c_str(), 1);
    GFComWin3 port(0, 4096, 2048);
    GFSerial serial(&port);
    unsigned short bits = 0;
    if (serial.GetCommError(bits) != 0) {
        state.SkipWithError("the pty did not open");
        return;
    }
    const uint32_t seconds = benchSeconds();
    double cpu = 0, wall = 0, wakeups = 0;
    int got = 0;
    for (auto _ : state) {
        CpuMeter meter;
        meter.start();
        got = serial.GetChar(seconds * 1000);
        cpu = meter.percent();
        wall = meter.wall();
        wakeups = meter.wakeupsPerSecond();
    }
    if (got != RX_ABORTED)
        state.SkipWithError("a byte came from a silent programmer");
    state.counters["cpu_percent"] = cpu;
    state.counters["wakeups_per_s"] = wakeups;
    state.counters["wait_s"] = wall;
}
BENCHMARK(BM_GFSerialGetCharSilentPort)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a process has used so far: CPU clock ticks, and context switches of all its threads.
struct ProcessUse {
    long ticks = -1;
    long switches = 0;
};

ProcessUse processUse(pid_t pid)
{
    ProcessUse use;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return use;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    // After the name: state is field 3 of the file, utime 14 and stime 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::strtol(f.c_str(), nullptr, 10);
        if (i == 15)
            stime = std::strtol(f.c_str(), nullptr, 10);
    }
    use.ticks = utime + stime;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream status(t.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                use.switches += std::strtol(line.substr(line.find(':') + 1).c_str(), nullptr, 10);
    }
    return use;
}

// The real program, idle after it found the programmer on the simulator: started from a directory
// of its own (its trace and the device database there), with the simulator as COM1 and no other
// port, on the platform the caller chose (offscreen when none), and ended with SIGTERM.
void BM_IdleProgramOnTheSimulator(benchmark::State& state)
{
    const std::string dir = programDir();
    const std::string link = dir + "/com1";
    SimProcess simulator({"--link", link});
    if (!simulator.error().empty()) {
        state.SkipWithError(simulator.error().c_str());
        return;
    }
    const std::string program = std::string(SORVIK_PROGDIR) + "/sorvikw";
    const std::string runtime = dir + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::remove(dir + "/TRACE.TXT");
    const uint32_t seconds = benchSeconds(60);
    double cpu = 0, wakeups = 0, wall = 0;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            setenv("SORVIK_COM1", link.c_str(), 1);
            for (const char* v : {"SORVIK_COM2", "SORVIK_COM3", "SORVIK_COM4"})
                setenv(v, "none", 1);
            setenv("SORVIK_RUNTIME_DIR", runtime.c_str(), 1);
            if (!std::getenv("QT_QPA_PLATFORM"))
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execl(program.c_str(), program.c_str(), "-T", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Idle once the first programmer search has ended.
        bool found = false;
        for (int i = 0; i < 300 && !found; ++i) {
            std::ifstream trace(dir + "/TRACE.TXT");
            std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
            found = text.find("  End - initProgrammer ()") != std::string::npos;
            if (!found)
                usleep(100000);
        }
        if (!found) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            state.SkipWithError("sorvikw did not find the simulated programmer");
            return;
        }
        usleep(500000);
        const ProcessUse before = processUse(pid);
        const double wall0 = wallSeconds();
        sleep(seconds);
        const ProcessUse after = processUse(pid);
        wall = wallSeconds() - wall0;
        cpu = 100.0 * static_cast<double>(after.ticks - before.ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
        wakeups = static_cast<double>(after.switches - before.switches) / wall;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("sorvikw did not end normally on SIGTERM");
    }
    state.counters["cpu_percent"] = cpu;
    state.counters["wakeups_per_s"] = wakeups;
    state.counters["wait_s"] = wall;
}
BENCHMARK(BM_IdleProgramOnTheSimulator)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
