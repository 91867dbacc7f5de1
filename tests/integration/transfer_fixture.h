// The bench of the transfer tests: the real frame after its programmer search, the simulated
// programmer with its memory transfers, design files in the bench's directory, and a record of
// every message the operator saw and every beep.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/globals.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/messages.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "sim/transfer.h"
#include "support/frame_fixture.h"
#include "ui/msgdialogs.h"
#include "pure/formats_testutil.h"

namespace transfer_test {

using Bytes = std::vector<uint8_t>;
using formats_test::randomBytes;
using formats_test::readBytes;
using formats_test::writeBytes;

class TransferTest : public ::testing::Test {
public:
    void SetUp() override
    {
        FrameBenchSetup setup;
        setup.trace = traceOn();
        bench_ = std::make_unique<FrameBench>(setup);
        ASSERT_EQ(bench_->start(), -1);
        ASSERT_TRUE(bench_->runStartup());
        frame = bench_->frame();
        ASSERT_NE(frame, nullptr);
        transfer = sim::installTransferCommands(bench_->sim());
        // The session configured the gate array before, as the program does at device selection.
        bench_->sim().state().gateArray.configured = true;
        bench_->fallback("MESSAGE_BOX", IDOK);
        bench_->onDialog = [this](TDialog& d) {
            if (auto* m = dynamic_cast<TMessageDialog*>(&d))
                messages.push_back(m->messageText);
        };
        // A test can act in the middle of an exchange.
        bench_->onEveryMoment = [this] {
            if (onWait)
                onWait();
        };
        selectDevice("ZRS256");
        startRecording();
    }

    void TearDown() override
    {
        platform::setKeyDown(VK_ESCAPE, false);
        onWait = nullptr;
        bench_.reset();
    }

    virtual short traceOn() const { return 0; }

    sim::Simulator& sim() { return bench_->sim(); }
    FrameBench& bench() { return *bench_; }

    // The device the job has selected (family and isPld follow the database).
    void selectDevice(const char* name)
    {
        copyText(profile.device, name);
        copyText(profile.family, TFrame::getDeviceFamily(name));
        profile.isPld = std::string(profile.family) == "ZRSELK" ? 0 : 1;
    }

    std::string path(const std::string& name) const { return bench_->dir() + "/" + name; }
    std::string file(const std::string& name, const std::string& content) const
    {
        writeBytes(path(name), content);
        return path(name);
    }

    // Forgets what was sent, shown and beeped so far.
    void startRecording()
    {
        sim().transcript().clear();
        scanned_ = 0;
        messages.clear();
        beeps_ = platform::beepCount();
    }
    int beeps() const { return platform::beepCount() - beeps_; }
    Bytes fromPc() const { return bench_->sim().transcript().fromPc(); }

    // The text a message id shows, with its number filled in when it has one.
    static std::string text(int id, long value = 0)
    {
        char buf[MSG_TEXT_SIZE];
        formatText(buf, TFrame::getMsg(id), value);
        return buf;
    }

    // Calls f with every transcript entry added since the last call (from the start after a
    // startRecording).
    void scanNewEntries(const std::function<void(const sim::TranscriptEntry&)>& f)
    {
        const auto& entries = sim().transcript().entries();
        if (scanned_ > entries.size())
            scanned_ = 0;
        for (; scanned_ < entries.size(); ++scanned_)
            f(entries[scanned_]);
    }

    // Holds Esc down once the simulator has seen this many bytes from the PC.
    void escapeAfterBytes(size_t n)
    {
        scanned_ = 0;
        auto seen = std::make_shared<size_t>(0);
        onWait = [this, n, seen] {
            scanNewEntries([&](const sim::TranscriptEntry& e) { *seen += e.kind == sim::TranscriptEntry::FromPc ? 1 : 0; });
            if (*seen >= n)
                platform::setKeyDown(VK_ESCAPE, true);
        };
    }
    void releaseEscape()
    {
        onWait = nullptr;
        platform::setKeyDown(VK_ESCAPE, false);
    }

    // Bytes the PC sent that belong to no handshake: '0', the adapter read and its parameters.
    Bytes beyondHandshake() const
    {
        Bytes out;
        for (uint8_t b : fromPc())
            if (b != '0' && b != '2' && b != 0xED && b != 0xFF)
                out.push_back(b);
        return out;
    }

    TFrame* frame = nullptr;
    std::shared_ptr<sim::TransferState> transfer;
    std::vector<std::string> messages;
    std::function<void()> onWait;

private:
    std::unique_ptr<FrameBench> bench_;
    int beeps_ = 0;
    size_t scanned_ = 0;
};

// An image of n bytes without ESC in it, so that an ESC on the line is the abort byte.
inline Bytes imageWithoutEsc(size_t n, uint32_t seed)
{
    Bytes b = randomBytes(n, seed);
    for (auto& v : b)
        if (v == 0x1B)
            v = 0x1C;
    return b;
}

inline std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// An algorithm file as the programmer takes one: "SALG", its length, version 2.00, a name, then
// the given bytes as its body (the first 24 bytes of b are replaced by that header).
inline Bytes algorithmFile(Bytes b)
{
    const char head[] = "SALG";
    const uint32_t n = static_cast<uint32_t>(b.size());
    const uint8_t fields[] = {uint8_t(head[0]), uint8_t(head[1]), uint8_t(head[2]), uint8_t(head[3]),
                              uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24),
                              0, 2, 0, 0, 'T', 'E', 'S', 'T', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::copy(std::begin(fields), std::end(fields), b.begin());
    return b;
}

// Runs srec_cat; true when it exited with 0.
inline bool srecCat(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{formats_test::SREC_CAT};
    argv.insert(argv.end(), args.begin(), args.end());
    return formats_test::runProgram(argv) == 0;
}

}  // namespace transfer_test
