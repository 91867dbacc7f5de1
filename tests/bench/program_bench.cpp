// CPU use of a quantity run on the real clock, against sorvik-sim on a pty with a series of blank
// devices: the frame programs a quantity of two and
//  - waits at the insert prompt for the next device (the message box's own loop, which listens to
//    the serial line) until the programmer's start request answers it, SORVIK_PROGRAM_BENCH_SECONDS
//    (3 by default, as the figure is a rate) after the prompt came up;
//  - waits for the programmer to finish programming that device ('P' answered that long later).
// Each reports cpu_percent: process CPU time (all threads) over wall time, in percent of one core.
#include <benchmark/benchmark.h>

#include "app/mainwindow.h"
#include "app/profile.h"
#include "platform/dialog.h"
#include "platform/observer.h"
#include "resources/ids.h"
#include "bench_frame.h"

namespace {

using namespace benchsupport;

// Sends SIGUSR1 to a process after a delay, from a child shell, so that the frame's own loops
// stay the only thing that runs here.
void signalLater(pid_t pid, uint32_t seconds)
{
    const std::string script = "sleep " + std::to_string(seconds) + "; kill -USR1 " + std::to_string(pid);
    std::vector<std::string> args{"/bin/sh", "-c", script};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv.data(), environ);
}

// Measures from the first insert prompt to its answer, then from there for the programming wait.
class PromptMeter : public platform::UiObserver {
public:
    void dialogShown(TDialog& dialog) override
    {
        if (dialog.GetResourceName() != "MESSAGE_BOX")
            return;
        ++boxes;
        if (boxes == 1) {
            // The first prompt waits for the programmer's start request.
            signalLater(simPid, seconds);
            atPrompt.start();
            return;
        }
        if (boxes == 2) {
            programCpu = programming.percent();
            programWall = programming.wall();
        }
        ::PostMessage(&dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }
    void dialogClosed(TDialog& dialog, int) override
    {
        if (dialog.GetResourceName() != "MESSAGE_BOX" || boxes != 1)
            return;
        promptCpu = atPrompt.percent();
        promptWall = atPrompt.wall();
        programming.start();
    }
    pid_t simPid = -1;
    uint32_t seconds = 3;
    int boxes = 0;
    CpuMeter atPrompt, programming;
    double promptCpu = -1, promptWall = 0, programCpu = -1, programWall = 0;
};

void BM_QuantityRunWaits(benchmark::State& state)
{
    const uint32_t seconds = secondsFrom("SORVIK_PROGRAM_BENCH_SECONDS", 3);
    SimProcess simulator({"--series", "blank,blank", "--part-size", "32768", "--program-ms",
                          std::to_string(seconds * 1000)});
    if (!simulator.error().empty()) {
        state.SkipWithError(simulator.error().c_str());
        return;
    }
    ensureApplication();
    auto* screen = new TMainWindow(nullptr, "MAIN_SCREEN");
    std::unique_ptr<TFrame> frame = makeFrame(simulator.path(), screen);
    if (!frame || !frame->Create() || frame->initSerialComm(0, 9600) != 1) {
        state.SkipWithError("the frame or the link did not come up");
        return;
    }
    copyText(profile.device, "ZRS256");
    copyText(profile.family, "ZRSELK");
    profile.isPld = 0;
    profile.promptAtProgramming = 0;
    profile.resetPolarity = 2;
    frame->masterLoaded = 1;
    screen->SetDlgItemText(IDC_MAIN_QUANTITY, "2");

    PromptMeter meter;
    meter.simPid = simulator.pid();
    meter.seconds = seconds;
    platform::setUiObserver(&meter);
    for (auto _ : state)
        frame->programDevice();
    platform::setUiObserver(nullptr);
    if (meter.promptCpu < 0 || meter.programCpu < 0 || profile.passCount != 2)
        state.SkipWithError("the run did not go through its waits");
    state.counters["cpu_percent_insert_prompt"] = meter.promptCpu;
    state.counters["prompt_wait_s"] = meter.promptWall;
    state.counters["cpu_percent_program_wait"] = meter.programCpu;
    state.counters["program_wait_s"] = meter.programWall;
    frame->deinitComm();
}
BENCHMARK(BM_QuantityRunWaits)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
