// Line efficiency of the design-file download: an Intel file of 32-byte records, a Motorola file
// of 32-byte records and a Tektronix file (one block), at 9600 and 38400 baud, against the
// simulated programmer in-process on the virtual clock and as sorvik-sim on a pty in real time.
// The figure is the simulator transcript's span from the first command byte of the download to the
// end of the last status byte, over the line-rate bound: every byte of that span, both ways, at 10
// bits a byte. 1.00 is a line that never idles; the rest is the turnarounds of the protocol (the
// ready and status bytes each record waits for) and the program's own time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/profile.h"
#include "bench_frame.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/observer.h"
#include "pure/hexwriter.h"
#include "pure/textutil.h"
#include "sim/comports.h"
#include "sim/transfer.h"

namespace {

using namespace benchsupport;

constexpr size_t IMAGE_SIZE = 4096;
constexpr size_t RECORD = 32;
const char* const FILE_NAMES[] = {"bench.mcs", "bench.exo", "bench.tek"};
const char* const FORMAT_LABELS[] = {"intel32", "motorola32", "tektronix"};

// The design file of a format: IMAGE_SIZE bytes in 32-byte records and the end record.
std::string designFile(int format)
{
    std::string out;
    std::vector<uint8_t> data(RECORD);
    for (size_t address = 0; address < IMAGE_SIZE; address += RECORD) {
        for (size_t i = 0; i < RECORD; ++i)
            data[i] = static_cast<uint8_t>((address + i) * 7 + 3);
        const auto a = static_cast<uint16_t>(address);
        if (format == 0)
            out += formats::intelRecord(0, a, data.data(), RECORD);
        else if (format == 1)
            out += formats::motorolaRecord(a, data.data(), RECORD);
        else
            out += formats::tektronixRecord(a, data.data(), RECORD);
    }
    out += format == 0 ? formats::INTEL_END : format == 1 ? formats::MOTOROLA_END : formats::TEKTRONIX_END;
    out += "\r\n";
    return out;
}

std::string writeDesignFile(int format)
{
    const std::string path = programDir() + "/" + FILE_NAMES[format];
    std::ofstream(path, std::ios::binary) << designFile(format);
    return path;
}

// One byte of the transcript: direction, start and end in ms.
struct WireByte {
    bool fromPc;
    uint8_t byte;
    double start, end;
};

struct Efficiency {
    double spanMs = 0, boundMs = 0;
    size_t bytes = 0;
    bool ok = false;
};

// From the first CMD_WRITE_MEMORY or the JEDEC/program command (here always '5') to the last byte
// to the PC.
Efficiency measure(const std::vector<WireByte>& wire, int32_t baud)
{
    Efficiency e;
    size_t first = wire.size(), last = wire.size();
    for (size_t i = 0; i < wire.size(); ++i) {
        if (first == wire.size() && wire[i].fromPc && wire[i].byte == '5')
            first = i;
        if (!wire[i].fromPc)
            last = i;
    }
    if (first == wire.size() || last == wire.size() || last < first)
        return e;
    e.bytes = last - first + 1;
    e.spanMs = wire[last].end - wire[first].start;
    e.boundMs = static_cast<double>(e.bytes) * 10.0 * 1000.0 / baud;
    e.ok = true;
    return e;
}

std::vector<WireByte> fromTranscript(const sim::Transcript& t)
{
    std::vector<WireByte> out;
    for (const auto& e : t.entries())
        if (e.kind != sim::TranscriptEntry::Event)
            out.push_back({e.kind == sim::TranscriptEntry::FromPc, e.byte, sim::toMs(e.start), sim::toMs(e.end)});
    return out;
}

// The lines of a transcript file: "start end PC->SIM|SIM->PC byte ...".
std::vector<WireByte> fromTranscriptFile(const std::string& path)
{
    std::vector<WireByte> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        double start = 0, end = 0;
        char dir[16] = {};
        unsigned byte = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %15s %x", &start, &end, dir, &byte) == 4 &&
            (std::strcmp(dir, "PC->SIM") == 0 || std::strcmp(dir, "SIM->PC") == 0))
            out.push_back({std::strcmp(dir, "PC->SIM") == 0, static_cast<uint8_t>(byte), start, end});
    }
    return out;
}

// Answers any message box with OK, so that a failed run ends instead of waiting.
class OkOperator : public platform::UiObserver {
public:
    void dialogShown(TDialog& dialog) override
    {
        ++shown;
        ::PostMessage(&dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }
    int shown = 0;
};

void report(benchmark::State& state, const Efficiency& e, short result, int shown)
{
    if (result != 1 || shown != 0 || !e.ok) {
        state.SkipWithError("the download did not complete");
        return;
    }
    state.counters["line_efficiency"] = e.spanMs / e.boundMs;
    state.counters["span_ms"] = e.spanMs;
    state.counters["bound_ms"] = e.boundMs;
    state.counters["bytes"] = static_cast<double>(e.bytes);
    state.SetLabel(FORMAT_LABELS[state.range(0)]);
}

// The frame against the in-process simulator on the virtual clock.
void BM_DownloadVirtualClock(benchmark::State& state)
{
    const int format = static_cast<int>(state.range(0));
    const auto baud = static_cast<int32_t>(state.range(1));
    ensureApplication();
    // The bench puts the simulator behind COM1 (whatever the environment names) and the virtual
    // clock in force.
    sim::InProcessBench bench;
    auto transfers = sim::installTransferCommands(bench.sim);
    std::unique_ptr<TFrame> frame = makeFrame("none");
    if (!frame) {
        state.SkipWithError("the frame did not come up");
        return;
    }
    frame->portCount = 1;
    profile.portList[0] = 0;
    copyText(profile.device, "ZRS256");
    const std::string path = writeDesignFile(format);
    OkOperator op;
    platform::setUiObserver(&op);
    short result = 0;
    Efficiency e;
    for (auto _ : state) {
        if (frame->initSerialComm(0, baud) != 1) {
            state.SkipWithError("no programmer at the rate");
            break;
        }
        bench.sim.transcript().clear();
        result = frame->binaryDownload(path.c_str(), 0, 0);
        e = measure(fromTranscript(bench.sim.transcript()), baud);
    }
    platform::setUiObserver(nullptr);
    frame->deinitComm();
    frame.reset();
    if (!bench.sim.violations().empty())
        state.SkipWithError(("protocol violations: " + bench.sim.violationText()).c_str());
    else
        report(state, e, result, op.shown);
}
BENCHMARK(BM_DownloadVirtualClock)
    ->ArgsProduct({{0, 1, 2}, {9600, 38400}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The frame against sorvik-sim on a pty, in real time.
void BM_DownloadPty(benchmark::State& state)
{
    const int format = static_cast<int>(state.range(0));
    const auto baud = static_cast<int32_t>(state.range(1));
    const std::string transcript = programDir() + "/download-bench-transcript.txt";
    short result = 0;
    int shown = 0;
    {
        SimProcess simulator({"--transcript", transcript});
        std::unique_ptr<TFrame> frame = frameWithPortOpen(state, simulator);
        if (!frame)
            return;
        copyText(profile.device, "ZRS256");
        const std::string path = writeDesignFile(format);
        OkOperator op;
        platform::setUiObserver(&op);
        for (auto _ : state) {
            if (frame->initSerialComm(0, baud) != 1) {
                state.SkipWithError("no programmer at the rate");
                break;
            }
            result = frame->binaryDownload(path.c_str(), 0, 0);
        }
        platform::setUiObserver(nullptr);
        shown = op.shown;
        frame->deinitComm();
    }
    // The simulator has ended and written its transcript.
    const Efficiency e = measure(fromTranscriptFile(transcript), baud);
    std::remove(transcript.c_str());
    report(state, e, result, shown);
}
BENCHMARK(BM_DownloadPty)
    ->ArgsProduct({{0, 1, 2}, {9600, 38400}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
