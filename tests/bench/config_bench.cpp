// The download of a 150 KB Intel file into programmer RAM at 38400 baud over a pty, sorvik-sim
// timing the line. Reported as line_ratio: the span of the download in the simulator's transcript
// (first byte of its handshake to the last status byte) over the line-rate bound, every byte that
// crossed the line in either direction at 10 bits each at 38400 baud. 1.0 would be a line never idle.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_frame.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/observer.h"
#include "pure/hexwriter.h"

namespace {

using namespace benchsupport;

constexpr long BAUD = 38400;
constexpr size_t FILE_BYTES = 150 * 1024;

// Any dialog is a failure of the download: it is answered at once and counted.
class CountingOperator : public platform::UiObserver {
public:
    void dialogShown(TDialog& dialog) override
    {
        ++shown;
        ::PostMessage(&dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }
    int shown = 0;
};

// An Intel file of about FILE_BYTES in records of 16 data bytes; the data go into `data`.
std::string intelFile(std::vector<uint8_t>& data)
{
    std::string hex;
    for (uint32_t address = 0; hex.size() < FILE_BYTES; address += 16) {
        uint8_t record[16];
        for (int i = 0; i < 16; ++i)
            record[i] = static_cast<uint8_t>((address + i) * 13 + (address >> 9));
        data.insert(data.end(), record, record + 16);
        hex += formats::intelRecord(0, static_cast<uint16_t>(address), record, 16);
    }
    return hex + ":00000001FF";
}

struct LineFigures {
    double spanMs = 0;
    long bytes = 0;
};

// From the transcript's lines ("start end dir byte ..."): the span and the bytes from the last
// handshake before the first memory block to the end.
LineFigures measure(const std::string& transcript)
{
    struct Entry {
        double start, end;
        bool fromPc;
        unsigned byte;
    };
    std::vector<Entry> entries;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        Entry e{};
        char dir[16] = {};
        if (std::sscanf(line.c_str(), "%lf %lf %15s %x", &e.start, &e.end, dir, &e.byte) != 4)
            continue;
        const std::string d = dir;
        if (d != "PC->SIM" && d != "SIM->PC")
            continue;
        e.fromPc = d == "PC->SIM";
        entries.push_back(e);
    }
    size_t first = entries.size();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fromPc && entries[i].byte == '5') {
            first = i;
            break;
        }
    while (first > 0 && first < entries.size() && !(entries[first].fromPc && entries[first].byte == '0'))
        --first;
    LineFigures f;
    if (first >= entries.size())
        return f;
    f.bytes = static_cast<long>(entries.size() - first);
    f.spanMs = entries.back().end - entries[first].start;
    return f;
}

void BM_DownloadIntel150KAt38400(benchmark::State& state)
{
    const std::string transcriptPath = programDir() + "/download-transcript.txt";
    std::vector<uint8_t> data;
    const std::string designPath = programDir() + "/Bench.mcs";
    std::ofstream(designPath, std::ios::binary) << intelFile(data);

    short result = 0;
    LineFigures figures;
    CountingOperator op;
    for (auto _ : state) {
        SimProcess simulator({"--transcript", transcriptPath});
        if (!simulator.error().empty()) {
            state.SkipWithError(simulator.error().c_str());
            return;
        }
        std::unique_ptr<TFrame> frame = makeFrame(simulator.path());
        if (!frame || frame->initSerialComm(0, BAUD) != 1) {
            state.SkipWithError("the programmer was not found at 38400 baud");
            return;
        }
        platform::setUiObserver(&op);
        result = frame->binaryDownload(designPath.c_str(), 1, 0);
        platform::setUiObserver(nullptr);
        frame->deinitComm();
        frame.reset();
    }  // the simulator ends here and writes its transcript
    std::ifstream in(transcriptPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    figures = measure(text.str());
    std::remove(transcriptPath.c_str());
    std::remove(designPath.c_str());
    if (result != 1 || op.shown != 0 || figures.bytes == 0) {
        state.SkipWithError("the download did not complete cleanly");
        return;
    }
    const double boundMs = static_cast<double>(figures.bytes) * 10.0 * 1000.0 / static_cast<double>(BAUD);
    state.counters["line_ratio"] = figures.spanMs / boundMs;
    state.counters["span_ms"] = figures.spanMs;
    state.counters["bound_ms"] = boundMs;
    state.counters["line_bytes"] = static_cast<double>(figures.bytes);
    state.counters["data_bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_DownloadIntel150KAt38400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
