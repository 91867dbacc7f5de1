// What the real-clock benchmarks share: the frame built as the program builds it, with COM1 on
// sorvik-sim's pty in a program directory of its own, and a meter of process CPU time over wall
// time (all threads, in percent of one core).
#pragma once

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
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/globals.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/resource.h"
#include "pure/textutil.h"
#include "resources/modules.h"

extern char** environ;

namespace benchsupport {

// Seconds from an environment variable (1 to 599), else the default.
inline uint32_t secondsFrom(const char* variable, uint32_t byDefault)
{
    const char* v = std::getenv(variable);
    const long s = v ? std::strtol(v, nullptr, 10) : 0;
    return s > 0 && s < 600 ? static_cast<uint32_t>(s) : byDefault;
}

inline double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

inline double wallSeconds() { return static_cast<double>(platform::clock().nowMs()) / 1000.0; }

// Context switches of all the process's threads so far: each time one went to sleep and was woken
// (or was preempted).
inline long contextSwitches()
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
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string path_;
    std::string error_;
};

inline void ensureApplication()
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
inline const std::string& programDir()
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
// client: the frame's client window (the main screen), or none.
inline std::unique_ptr<TFrame> makeFrame(const std::string& ptyPath, TWindow* client = nullptr)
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
    platform::resetEarlyEnd();
    const int exitStatus = platform::runCatchingExit(
        [&] { frame = std::make_unique<TFrame>(nullptr, nullptr, client, false); });
    if (exitStatus != -1 || platform::earlyEndStatus() >= 0)
        return nullptr;
    return frame;
}

// The frame with COM1 open on the simulator's line; nullptr, the run skipped with the reason, when
// the simulator, the frame or the port did not come up.
inline std::unique_ptr<TFrame> frameWithPortOpen(benchmark::State& state, const SimProcess& simulator)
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

}  // namespace benchsupport
