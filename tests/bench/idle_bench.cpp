// CPU use of the link's waits on the real clock, against sorvik-sim on a pty that never answers:
//  - a byte wait of an operation (rxChar) until the operation's time-out ends it, as a device
//    operation waits for a silent programmer (40 s in use; SORVIK_IDLE_BENCH_SECONDS here, 3 by
//    default, as the figure is a rate); the time-out message is answered at once;
//  - the handshake's bounded wait (waitForRx) on the silent line;
//  - the port object's own blocking wait (GFSerial::GetChar with a time limit).
// Each reports cpu_percent: process CPU time (all threads) over wall time, in percent of one core.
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

uint32_t benchSeconds() { return secondsFrom("SORVIK_IDLE_BENCH_SECONDS", 3); }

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
        }
        ::PostMessage(&dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }
    const CpuMeter* meter = nullptr;
    bool shown = false;
    double cpuAtPrompt = 0, wallAtPrompt = 0;
};

// A device operation's byte wait for a programmer that never answers, until the operation's
// time-out ends it with its message (answered at once).
void BM_RxCharSilentProgrammer(benchmark::State& state)
{
    SimProcess simulator({"--silence"});
    std::unique_ptr<TFrame> frame = frameWithPortOpen(state, simulator);
    if (!frame)
        return;
    const uint32_t seconds = benchSeconds();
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
    double cpu = 0, wall = 0;
    int answered = 0;
    for (auto _ : state) {
        CpuMeter meter;
        meter.start();
        for (uint32_t i = 0; i < seconds; ++i)
            answered += frame->waitForRx(1000);
        cpu = meter.percent();
        wall = meter.wall();
    }
    if (answered != 0)
        state.SkipWithError("a byte came from a silent programmer");
    state.counters["cpu_percent"] = cpu;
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
    double cpu = 0, wall = 0;
    int got = 0;
    for (auto _ : state) {
        CpuMeter meter;
        meter.start();
        got = serial.GetChar(seconds * 1000);
        cpu = meter.percent();
        wall = meter.wall();
    }
    if (got != RX_ABORTED)
        state.SkipWithError("a byte came from a silent programmer");
    state.counters["cpu_percent"] = cpu;
    state.counters["wait_s"] = wall;
}
BENCHMARK(BM_GFSerialGetCharSilentPort)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
