// The serial link's test bench: the real frame on the virtual clock with the simulated programmer
// on COM1 (more programmers on other ports when a test adds them), the scripted operator answering
// whatever the link shows, and readers for what crossed the line and what the trace recorded.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frame.h"
#include "platform/serialkit.h"
#include "sim/comports.h"
#include "sim/inprocess.h"
#include "sim/simulator.h"
#include "support/frame_fixture.h"
#include "support/operator.h"
#include "support/trace_checks.h"

namespace linktest {

// A byte from the PC as the line carried it.
struct Sent {
    uint8_t byte;
    int32_t rate;
    bool operator==(const Sent& o) const { return byte == o.byte && rate == o.rate; }
};

inline std::ostream& operator<<(std::ostream& os, const Sent& s)
{
    return os << "0x" << std::hex << int(s.byte) << std::dec << "@" << s.rate;
}

inline std::vector<Sent> sentWithRates(const sim::Simulator& sim)
{
    std::vector<Sent> v;
    for (const auto& e : sim.transcript().entries())
        if (e.kind == sim::TranscriptEntry::FromPc)
            v.push_back({e.byte, e.rate});
    return v;
}

inline int countSent(const sim::Simulator& sim, uint8_t byte)
{
    int n = 0;
    for (uint8_t b : sim.transcript().fromPc())
        n += b == byte ? 1 : 0;
    return n;
}

// A second programmer on a port of its own, on the bench's clock.
struct ExtraProgrammer {
    ExtraProgrammer(platform::VirtualClock& clock, sim::SimConfig config = {}) : sim(config), link(sim, clock) {}
    ~ExtraProgrammer() { EXPECT_EQ(sim.violationText(), "") << "the second programmer saw protocol violations"; }
    sim::Simulator sim;
    sim::InProcessLink link;
};

class LinkBench {
public:
    explicit LinkBench(FrameBenchSetup setup = withTrace()) : b(std::move(setup)) {}
    ~LinkBench()
    {
        if (platform::uiObserver() == &watch_)
            platform::setUiObserver(nullptr);
        for (const auto& u : op.unused())
            ADD_FAILURE() << "expected but never shown: " << u;
    }
    LinkBench(const LinkBench&) = delete;
    LinkBench& operator=(const LinkBench&) = delete;

    static FrameBenchSetup withTrace()
    {
        FrameBenchSetup s;
        s.trace = 1;
        return s;
    }

    // Builds the program's window and frame (no programmer search), then lets the scripted
    // operator watch. Port layouts must be installed before.
    TFrame* start()
    {
        EXPECT_EQ(b.start(), -1);
        platform::setUiObserver(&watch_);
        f = b.frame();
        return f;
    }
    // Puts programmers (or no port: nullptr) behind COM1 to COM4; &b.bench().link is COM1's own.
    void ports(const std::array<sim::InProcessLink*, 4>& links) { sim::installSimulatorPorts(links); }
    sim::InProcessLink& com1() { return b.bench().link; }
    sim::Simulator& sim() { return b.sim(); }
    uint64_t now() { return b.clock().nowMs(); }

    // The message dialogs the operator saw: their caption and text.
    std::vector<std::pair<std::string, std::string>> messages() const
    {
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto& s : op.seen())
            if (s.kind == testsupport::SeenWindow::Dialog && s.name == "MESSAGE_BOX") {
                auto it = s.texts.find(10066);
                v.emplace_back(s.caption, it == s.texts.end() ? std::string() : it->second);
            }
        return v;
    }
    void expectMessages(const std::vector<std::pair<std::string, std::string>>& want, const std::string& why)
    {
        EXPECT_EQ(messages(), want) << why;
    }

    // The trace's texts without their stamps.
    std::vector<std::string> traceTexts() const { return testsupport::traceTexts(b.trace()); }
    // The status texts shown, in order (displayStatus traces each).
    std::vector<std::string> statusTexts() const
    {
        std::vector<std::string> v;
        const std::string prefix = "  STATUSLINE -> ";
        for (const std::string& t : traceTexts())
            if (t.rfind(prefix, 0) == 0)
                v.push_back(t.substr(prefix.size()));
        return v;
    }

    FrameBench b;
    testsupport::ScriptedOperator op;
    TFrame* f = nullptr;
    // Called at every wait of any loop, the link's dispatching waits included.
    std::function<void()> onWaiting;

private:
    // The operator, and a hook at every wait.
    class Watch : public platform::UiObserver {
    public:
        explicit Watch(LinkBench& bench) : t_(bench) {}
        void dialogShown(TDialog& d) override { t_.op.dialogShown(d); }
        void dialogClosed(TDialog& d, int result) override { t_.op.dialogClosed(d, result); }
        int messageBoxShown(TWindow* owner, const std::string& text, const std::string& caption, UINT flags) override
        {
            return t_.op.messageBoxShown(owner, text, caption, flags);
        }
        void waiting() override
        {
            t_.op.waiting();
            if (t_.onWaiting)
                t_.onWaiting();
        }

    private:
        LinkBench& t_;
    };
    Watch watch_{*this};
};

// A test on the bench with COM1 opened (initComm(0)) and the transcript cleared. A test that
// extends SetUp calls this one first and stops when it failed (HasFatalFailure).
class OpenLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f = t.start();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->initComm(0), 1);
        t.sim().transcript().clear();
    }

    LinkBench t;
    TFrame* f = nullptr;
};

using testsupport::inOrder;

}  // namespace linktest
