// Design-file checks and decoding against the time the link needs for the same file: a full 192 KB
// Intel file and a large JEDEC fuse map, generated into a temp directory at start. srec_info on the
// same Intel file runs as a process for comparison (its wall time is the srec_info_ms counter).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pure/formats.h"
#include "pure/hexwriter.h"
#include "pure/jedec.h"
#include "pure/records.h"
#include "platform/clock.h"
#include "tests/pure/formats_testutil.h"

using namespace formats;

namespace {

constexpr double LINK_BAUD = 38400;  // the fastest rate the programmer link offers

// The inputs of all the benchmarks below, built once and kept with the byte and fuse counts the
// counters report. The paths lie inside dir, so they are usable only while this object lives.
struct Files {
    formats_test::TempDir dir;
    std::string intel;
    std::string jedec;
    size_t intelDataBytes = 0;
    size_t jedecFuses = 0;

    Files()
    {
        if (!dir.ok())
            std::abort();
        intel = dir.file("full.mcs");
        jedec = dir.file("large.jed");

        // The fixed seed gives the same files on every run, so timings can be compared. The fuses
        // below draw on the same generator after the image, so a change of the image size changes
        // the fuse map too.
        std::mt19937 gen(42);
        std::vector<uint8_t> image(MAX_HEX_LENGTH);  // addresses 0 to 0x2FFFF: length 0x2FFFF, still accepted
        for (auto& b : image)
            b = static_cast<uint8_t>(gen());
        intelDataBytes = image.size();
        std::string hex;
        writeHexFile(FMT_MCS, image, hex);
        formats_test::writeBytes(intel, hex);

        // A fuse map of 2 million fuses in L lines of 128, the way fitters write large parts.
        jedecFuses = 2000000;
        // The QF field repeats jedecFuses as text; change both together.
        std::string body = "\x02" "Large fuse map*\r\nN generated for timing*\r\nQF2000000*\r\nF0*\r\n";
        // 2,000,000 / 128 gives 15,625 full rows, the last at L1999872. The inner bound on fuse +
        // i would shorten the last row if the count were no multiple of 128.
        for (size_t fuse = 0; fuse < jedecFuses; fuse += 128) {
            body += "L" + std::to_string(fuse) + " ";
            for (size_t i = 0; i < 128 && fuse + i < jedecFuses; ++i)
                body.push_back(gen() & 1 ? '1' : '0');
            body += "*\r\n";
        }
        body += "C1234*\r\n\x03";
        // The transmission checksum is the 16-bit sum of every character from the STX (02) to the
        // ETX (03), both included, wrapping modulo 65536. Its four hex digits follow the ETX and
        // are not part of the sum.
        uint16_t sum = 0;
        for (char c : body)
            sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", sum);
        formats_test::writeBytes(jedec, body + digits + "\r\n");
    }
};

Files& files()
{
    // Built at the first call and kept through the repeated runs of each benchmark. Callers fetch
    // it before their timing loop, so generating the files is never timed.
    static Files f;
    return f;
}

std::string contents(const std::string& path)
{
    std::string s;
    if (!readFile(path, s))
        std::abort();
    return s;
}

// The rate counts characters of the hex text, not the data bytes they encode.
void BM_IntelLength(benchmark::State& state)
{
    const std::string& path = files().intel;
    for (auto _ : state)
        benchmark::DoNotOptimize(getFileLength(path, FMT_MCS));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_IntelLength)->Unit(benchmark::kMillisecond);

void BM_IntelRecordChecks(benchmark::State& state)
{
    // Reading and converting the text stay outside the loop, so only the line splitting and the
    // record checks are timed.
    std::string text = textMode(contents(files().intel));
    for (auto _ : state) {
        // A pass uses the reader up, so each iteration starts a new one at the top of the text.
        LineReader lines(text, RECORD_LINE_MAX);
        std::string_view line;
        int bad = 0;
        while (lines.next(line))
            bad += checkMcsRecord(line) ? 0 : 1;
        benchmark::DoNotOptimize(bad);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IntelRecordChecks)->Unit(benchmark::kMillisecond);

// What the download does before and while sending: read the file, plan every record with its test.
void BM_IntelDecode(benchmark::State& state)
{
    const std::string& path = files().intel;
    size_t wire = 0;
    for (auto _ : state) {
        RecordPlan plan = decodeMcs(contents(path), 0);
        // Reset on each pass, so that link_s stands for one file however many iterations run.
        wire = 0;
        for (const auto& item : plan.items)
            wire += 6 + 1 + item.block.data.size() + 2 + 1;  // header, ready, data, sum, status
        // Each item costs 10 bytes besides its data: a block of 16 bytes puts 26 on the line.
        benchmark::DoNotOptimize(plan);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    state.counters["data_bytes"] = static_cast<double>(files().intelDataBytes);
    // Ten bits a byte, with no idle time between bytes, so this is a lower bound: the 196,608 data
    // bytes alone take 51.2 s.
    state.counters["link_s"] = static_cast<double>(wire) * 10 / LINK_BAUD;
}
BENCHMARK(BM_IntelDecode)->Unit(benchmark::kMillisecond);

void BM_JedecChecksum(benchmark::State& state)
{
    const std::string& path = files().jedec;
    // Only a result of 1 counts as a match; the time of a refused file would not stand for a full
    // check.
    for (auto _ : state)
        if (checkFileChecksum(path) != 1)
            state.SkipWithError("generated JEDEC file fails its checksum");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_JedecChecksum)->Unit(benchmark::kMillisecond);

void BM_JedecStream(benchmark::State& state)
{
    const std::string& path = files().jedec;
    size_t wire = 0;
    for (auto _ : state) {
        JedecStream s = jedecStream(contents(path));
        if (!s.status.ok())
            state.SkipWithError("generated JEDEC file refused");
        wire = s.bytes.size();
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    state.counters["fuses"] = static_cast<double>(files().jedecFuses);
    // Counts only the bytes of the stream itself, without any answers from the programmer.
    state.counters["link_s"] = static_cast<double>(wire) * 10 / LINK_BAUD;
}
BENCHMARK(BM_JedecStream)->Unit(benchmark::kMillisecond);

void BM_SrecInfoProcess(benchmark::State& state)
{
    const char* tool = "/usr/bin/srec_info";
    if (access(tool, X_OK) != 0) {
        state.SkipWithError("srec_info is not installed");
        return;
    }
    const std::string& path = files().intel;
    uint64_t totalMs = 0;
    for (auto _ : state) {
        uint64_t t0 = platform::clock().nowMs();
        if (formats_test::runProgram({tool, path, "-Intel"}) != 0)
            state.SkipWithError("srec_info failed");
        totalMs += platform::clock().nowMs() - t0;
    }
    state.counters["srec_info_ms"] = static_cast<double>(totalMs) / static_cast<double>(state.iterations());
}
// The work is done in a child process, whose CPU time is not in this process's own, so wall time
// has to drive the measurement.
BENCHMARK(BM_SrecInfoProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
