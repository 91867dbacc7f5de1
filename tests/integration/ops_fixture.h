// The bench of the device-operation tests: the running frame after its programmer search, the
// simulated programmer with its socket model, a device selected, and a record of every message the
// operator saw. The bench (FrameBench) ends by asserting that the simulator saw no protocol violation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/messages.h"
#include "pure/profile.h"
#include "pure/textutil.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/filedialog.h"
#include "sim/operations.h"
#include "sim/transfer.h"
#include "support/filedialog_answers.h"
#include "support/frame_fixture.h"
#include "ui/msgdialogs.h"

namespace ops_test {

using Bytes = std::vector<uint8_t>;

class OpsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        bench_ = std::make_unique<FrameBench>();
        ASSERT_EQ(bench_->start(), -1);
        ASSERT_TRUE(bench_->runStartup());
        bench_->runUntilIdle();
        frame = bench_->frame();
        ASSERT_NE(frame, nullptr);
        ops = bench_->operations;
        transfers = bench_->transfers;
        bench_->fallback("MESSAGE_BOX", IDOK);
        bench_->onDialog = [this](TDialog& d) {
            if (auto* m = dynamic_cast<TMessageDialog*>(&d))
                messages.push_back(m->messageText);
            if (auto* e = dynamic_cast<TEraseDialog*>(&d))
                messages.push_back(std::string("erase? ") + e->questionText);
            if (onDialog)
                onDialog(d);
        };
        // A test can act in the middle of an exchange.
        bench_->onEveryMoment = [this] {
            if (onWait)
                onWait();
        };
        selectDevice("ZRS256");
        insert(sim::Part::blank("first", DEVICE_SIZE));
        frame->soundFlag = 1;
        startRecording();
    }

    void TearDown() override
    {
        platform::setKeyDown(VK_ESCAPE, false);
        onWait = nullptr;
        onDialog = nullptr;
        bench_.reset();
    }

    // The size of ZRS256, the serial PROM most tests use.
    static constexpr size_t DEVICE_SIZE = 32768;

    FrameBench& bench() { return *bench_; }
    sim::Simulator& sim() { return bench_->sim(); }
    sim::Socket& socket() { return ops->socket; }

    // The device the job has selected (family and isPld follow the database).
    void selectDevice(const char* name)
    {
        copyText(profile.device, name);
        copyText(profile.family, TFrame::getDeviceFamily(name));
        profile.isPld = std::string(profile.family) == "ZRSELK" ? 0 : 1;
    }
    void insert(const sim::Part& part) { socket().insert(part); }

    // Chooses a command as the menu does and runs until the frame has handled it.
    void choose(unsigned id)
    {
        const size_t before = bench_->frameCommands().size();
        PostMessage(frame, WM_COMMAND, id, 0);
        bench_->runUntil(
            [&] { return bench_->frameCommands().size() > before && platform::queuedMessageCount() == 0; },
            600000);
        ASSERT_GT(bench_->frameCommands().size(), before);
    }

    // Forgets what was sent, shown and beeped so far.
    void startRecording()
    {
        sim().transcript().clear();
        messages.clear();
        beeps_ = platform::beepCount();
    }
    int beeps() const { return platform::beepCount() - beeps_; }
    Bytes fromPc() const { return bench_->sim().transcript().fromPc(); }
    // The bytes the PC sent that belong to no handshake ('0', the adapter read and its parameters).
    Bytes commandBytes() const
    {
        Bytes out;
        for (uint8_t b : fromPc())
            if (b != '0' && b != '2' && b != 0xED && b != 0xFF)
                out.push_back(b);
        return out;
    }

    // The text of a message id, with values filled in where it has them.
    template <class... Args>
    static std::string text(int id, Args... args)
    {
        char buf[MSG_TEXT_SIZE];
        if constexpr (sizeof...(Args) == 0)
            copyText(buf, TFrame::getMsg(id));
        else
            formatText(buf, TFrame::getMsg(id), args...);
        return buf;
    }

    // The operator's answer to the next design-file dialog: a name typed and OK, Ignore (""), or
    // Esc ("<esc>").
    void answerFile(const std::string& typed)
    {
        bench_->op.onDialog("FILEOPENORD").then([typed](TDialog& d) {
            testsupport::answerFileDialog(static_cast<TOpenSaveDialog&>(d), typed);
        });
    }
    std::string path(const std::string& name) const { return bench_->dir() + "/" + name; }
    void writeFile(const std::string& name, const std::string& content) const
    {
        FILE* out = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
    }

    // The bytes the PC sent after the first byte of the given value (its command byte), the
    // command byte included; empty when it never sent it.
    Bytes sentFrom(uint8_t command) const
    {
        const Bytes all = commandBytes();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == command)
                return Bytes(all.begin() + static_cast<long>(i), all.end());
        return {};
    }
    // The PC has sent this many bytes of the given value.
    size_t sentCount(uint8_t b) const
    {
        size_t n = 0;
        for (uint8_t c : fromPc())
            n += c == b ? 1 : 0;
        return n;
    }

    // Holds Esc down from the moment when() first holds, at a wait of any loop.
    void escapeWhen(std::function<bool()> when)
    {
        onWait = [when = std::move(when)] {
            if (when())
                platform::setKeyDown(VK_ESCAPE, true);
        };
    }

    TFrame* frame = nullptr;
    std::shared_ptr<sim::OperationsState> ops;
    std::shared_ptr<sim::TransferState> transfers;
    std::vector<std::string> messages;
    std::function<void()> onWait;
    std::function<void(TDialog&)> onDialog;

private:
    std::unique_ptr<FrameBench> bench_;
    int beeps_ = 0;
};

}  // namespace ops_test
