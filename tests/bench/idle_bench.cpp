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
#include <sys/resource.h>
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

extern char** environ;

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double wallSeconds() { return static_cast<double>(platform::clock().nowMs()) / 1000.0; }

long contextSwitches()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

// CPU over wall time, and wake-ups per second, between start() and the readings.
struct CpuMeter {
    double cpu0 = 0, wall0 = 0;
    long switches0 = 0;
    void start()
    {
        cpu0 = processCpuSeconds();
        wall0 = wallSeconds();
        switches0 = contextSwitches();
    }
    double wall() const { return wallSeconds() - wall0; }
    double percent() const
    {
        const double w = wall();
        return w > 0 ? 100.0 * (processCpuSeconds() - cpu0) / w : 0.0;
    }
    double wakeupsPerSecond() const
    {
        const double w = wall();
        return w > 0 ? static_cast<double>(contextSwitches() - switches0) / w : 0.0;
    }
};

// Every duration, or the given default.
uint32_t benchSeconds(uint32_t fallback = 3)
{
    const char* v = std::getenv("SORVIK_IDLE_BENCH_SECONDS");
    const long s = v ? std::strtol(v, nullptr, 10) : 0;
    return s > 0 && s < 600 ? static_cast<uint32_t>(s) : fallback;
}

// sorvik-sim as a child process; its first output line is the pty path.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& options)
    {
        const std::string tool = std::string(SORVIK_BINARY_DIR) + "/bin/sorvik-sim";
        if (access(tool.c_str(), X_OK) != 0) {
            error_ = "sorvik-sim is not built";
            return;
        }
        int out[2];
        if (pipe(out) != 0) {
            error_ = "pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{tool};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            pid_ = -1;
            close(out[0]);
            error_ = "cannot start sorvik-sim";
            return;
        }
        FILE* f = fdopen(out[0], "r");
        char line[512] = {};
        if (!f || !std::fgets(line, sizeof line, f)) {
            error_ = "sorvik-sim printed no pty";
        } else {
            path_ = line;
            while (!path_.empty() && (path_.back() == '\n' || path_.back() == '\r'))
                path_.pop_back();
        }
        if (f)
            std::fclose(f);
    }
    ~SimProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string path_;
    std::string error_;
};

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "benchmarks";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A program directory of our own with the device database, which the frame reads at construction.
const std::string& programDir()
{
    static std::string dir;
    if (dir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sorvik-idle-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        dir = tmpl;
        std::filesystem::copy_file(SORVIK_SOURCE_DIR "/data/SORVIK.DB", dir + "/SORVIK.DB");
    }
    return dir;
}

// The frame with COM1 on the simulator's pty and no other port, built as the program builds it.
std::unique_ptr<TFrame> makeFrame(const std::string& ptyPath)
{
    ensureApplication();
    setenv("SORVIK_COM1", ptyPath.c_str(), 1);
    for (const char* v : {"SORVIK_COM2", "SORVIK_COM3", "SORVIK_COM4"})
        setenv(v, "none", 1);
    if (chdir(programDir().c_str()) != 0)
        return nullptr;
    copyText(startDir, programDir().c_str());
    platform::res::setModule(&sorvikwResources());
    std::unique_ptr<TFrame> frame;
    const int exitStatus = platform::runCatchingExit(
        [&] { frame = std::make_unique<TFrame>(nullptr, nullptr, nullptr, false); });
    if (exitStatus != -1)
        return nullptr;
    return frame;
}

// The frame with COM1 open on the simulator's line; nullptr, the run skipped with the reason, when
// the simulator, the frame or the port did not come up.
std::unique_ptr<TFrame> frameWithPortOpen(benchmark::State& state, const SimProcess& simulator)
{
    if (!simulator.error().empty()) {
        state.SkipWithError(simulator.error().c_str());
        return nullptr;
    }
    std::unique_ptr<TFrame> frame = makeFrame(simulator.path());
    if (!frame || !frame->initComm(0)) {
        state.SkipWithError("the frame or its port did not come up");
        return nullptr;
    }
    return frame;
}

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
