// CPU use of the two test loops that run until the operator stops them, on the real clock against
// sorvik-sim on a pty: the diagnostics' memory test (an exchange after every result, waiting for
// Cancel in between) and the calibration's readout (three readings every 333 ms). Each runs for
// SORVIK_LOOP_BENCH_SECONDS (30 by default) and reports cpu_percent: process CPU time (all threads)
// over wall time, in percent of one core.
#include <benchmark/benchmark.h>

#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_frame.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/observer.h"
#include "resources/ids.h"
#include "ui/calibration.h"
#include "ui/diagnostics.h"

namespace {

using namespace benchsupport;

uint32_t loopSeconds() { return secondsFrom("SORVIK_LOOP_BENCH_SECONDS", 30); }

// Plays the operator's Cancel once the time is up: the loops look at `running` between their waits.
class CancelAfter : public platform::UiObserver {
public:
    CancelAfter(TTestLoopDialog& dialog, uint64_t ms) : dialog_(dialog), endMs_(platform::clock().nowMs() + ms) {}
    void waiting() override
    {
        if (platform::clock().nowMs() >= endMs_)
            dialog_.running = 0;
    }

private:
    TTestLoopDialog& dialog_;
    uint64_t endMs_;
};

// Runs the dialog's loop (modeless, the way its Execute handler would) for the bench's time.
template <class Run>
void runLoopFor(benchmark::State& state, TTestLoopDialog& dialog, Run run)
{
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        CancelAfter cancel(dialog, loopSeconds() * 1000ull);
        platform::setUiObserver(&cancel);
        CpuMeter meter;
        meter.start();
        dialog.running = 1;
        run();
        dialog.running = 0;
        cpu = meter.percent();
        wall = meter.wall();
        platform::setUiObserver(nullptr);
    }
    state.counters["cpu_percent"] = cpu;
    state.counters["wall_s"] = wall;
}

std::unique_ptr<TFrame> linkedFrame(benchmark::State& state, const SimProcess& simulator)
{
    std::unique_ptr<TFrame> frame = frameWithPortOpen(state, simulator);
    if (frame) {
        frame->commReady = 1;
        if (!frame->connectTest(0)) {
            state.SkipWithError("the programmer did not answer");
            frame.reset();
        }
    }
    return frame;
}

void BM_DiagnosticsMemoryLoop(benchmark::State& state)
{
    SimProcess simulator({});
    std::unique_ptr<TFrame> frame = linkedFrame(state, simulator);
    if (!frame)
        return;
    TDiagDialog dialog(*frame, "DIAGNOSTICS_DIALOG");
    if (!dialog.Create()) {
        state.SkipWithError("the dialog did not come up");
        return;
    }
    dialog.CheckRadioButton(IDC_DIAG_RS232, IDC_DIAG_SUPPLY, IDC_DIAG_MEMORY);
    runLoopFor(state, dialog, [&] { dialog.runDiagnostics(); });
    dialog.Destroy(IDCANCEL);
    frame->deinitComm();
}
BENCHMARK(BM_DiagnosticsMemoryLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalibrationReadout(benchmark::State& state)
{
    SimProcess simulator({"--adapter", "254", "--firmware", "3.90"});
    std::unique_ptr<TFrame> frame = linkedFrame(state, simulator);
    if (!frame)
        return;
    TCalibrationDialog dialog(*frame, "CALIBRATION_DIALOG");
    if (!dialog.Create()) {
        state.SkipWithError("the dialog did not come up");
        return;
    }
    runLoopFor(state, dialog, [&] { dialog.runCalibration(); });
    dialog.Destroy(IDCANCEL);
    frame->deinitComm();
}
BENCHMARK(BM_CalibrationReadout)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
