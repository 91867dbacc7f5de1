// The integration bench of the application: the real TApp and TFrame, offscreen, against the
// in-process simulated programmer on COM1, on the virtual clock, in a working directory of their own.
//
//   FrameBench b;                      // SORVIK.DB and the data files in a temp dir, sim on COM1
//   ASSERT_EQ(b.start(), -1);          // InitMainWindow, Create, Show as the program's start does
//   b.runUntil([&] { return b.searched(); });   // first idle moment, CM_INITIALIZE, the search
//   EXPECT_STREQ(b.frame()->firmwareVersion, "...");
//
// The bench's scripted operator (op) answers dialogs and message boxes and records what it saw;
// a window nobody expected fails the test.
#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "sim/comports.h"
#include "sim/operations.h"
#include "sim/simulator.h"
#include "sim/transfer.h"
#include "support/operator.h"

class TApp;
class TFrame;

struct FrameBenchSetup {
    bool database = true;         // SORVIK.DB in the working directory
    bool dataFiles = true;        // the other files of the program directory (.GTR, .ALG, help, readme)
    bool simulatorOnCom1 = true;  // false: no serial port exists at all
    short trace = 0;              // argTrace
    sim::SimConfig sim;
};

class FrameBench {
public:
    explicit FrameBench(FrameBenchSetup setup = {});
    ~FrameBench();
    FrameBench(const FrameBench&) = delete;
    FrameBench& operator=(const FrameBench&) = delete;

    // ---- the program ----
    // Builds the main window as the application's start does. Returns the exit status when the
    // start ended the program (platform::exitProgram), -1 when the window stands.
    int start();
    TApp* app() const { return app_.get(); }
    // The frame, nullptr before start or when the start ended the program.
    TFrame* frame() const;

    // ---- the main loop, as the application runs it ----
    // Dispatches, runs idle calls and waits (the virtual clock jumps) until done() holds, the quit
    // message is taken, or limitMs of virtual time have passed. True when done() held.
    bool runUntil(const std::function<bool()>& done, uint64_t limitMs = 120000);
    // Runs until the queue is empty after an idle call (at most a few virtual seconds).
    void runUntilIdle();
    // The first programmer search has ended (the frame handled CM_INITIALIZE).
    bool searched() const;
    // Runs until the first search has ended.
    bool runStartup(uint64_t limitMs = 120000) { return runUntil([this] { return searched(); }, limitMs); }
    // The main loop took WM_QUIT, and its code.
    bool quitTaken() const { return quitTaken_; }
    int quitCode() const { return quitCode_; }
    // Commands that the main loop dispatched to the frame, in order (WM_COMMAND ids; those that
    // nested loops dispatch are not seen here).
    const std::vector<unsigned>& frameCommands() const { return frameCommands_; }

    // ---- the operator ----
    // Answers the dialogs and message boxes (installed for the bench's life).
    class Operator : public testsupport::ScriptedOperator {
    public:
        explicit Operator(FrameBench& bench) : bench_(bench) {}
        void dialogShown(TDialog& dialog) override;
        void waiting() override;

    private:
        FrameBench& bench_;
    };
    Operator op{*this};
    // The answer (a button id) to a dialog of that name that comes up with no script of the
    // operator left for it (not for names with always() scripts).
    void fallback(const std::string& resName, int buttonId) { fallbacks_[resName] = buttonId; }
    // Called when a dialog is up, before the operator answers it.
    std::function<void(TDialog&)> onDialog;
    // Called at every wait of any loop (main loop, modal loops, link waits): a way to act in a
    // program that runs its own loop.
    std::function<void()> onWaiting;
    // Called at every wait of any loop and at every moment the simulator acts (each byte on the
    // line, each pause of an operation's own wait): a way to act in the middle of an exchange.
    std::function<void()> onEveryMoment;
    // Times the operator saw a dialog of that resource name, or a message box ("MessageBox").
    int countShown(const std::string& what) const;

    // ---- the bench ----
    sim::InProcessBench& bench() { return *bench_; }
    sim::Simulator& sim() { return bench_->sim; }
    // The simulator answers the memory transfers and the device operations as the hardware does
    // (a test may install its own over them).
    std::shared_ptr<sim::TransferState> transfers;
    std::shared_ptr<sim::OperationsState> operations;
    platform::VirtualClock& clock() { return bench_->clock; }
    std::string dir() const;  // the working directory (and program directory)
    // The trace file's contents ("" when none).
    std::string trace() const;
    // The bench ends by asserting that the simulator saw no protocol violation; a test that drives
    // the line wrong on purpose says so.
    void expectViolations() { violationsExpected_ = true; }

private:
    void dispatch(const MSG& msg);

    FrameBenchSetup setup_;
    std::unique_ptr<sim::InProcessBench> bench_;
    int momentSource_ = 0;  // the clock's wake source that calls onEveryMoment
    QTemporaryDir dir_;
    std::string oldDir_;
    std::unique_ptr<TApp> app_;
    bool searched_ = false;
    long idleCalls_ = 0;  // idle calls since the main loop last dispatched something
    bool quitTaken_ = false;
    int quitCode_ = 0;
    std::vector<unsigned> frameCommands_;
    std::map<std::string, int> fallbacks_;
    bool violationsExpected_ = false;
};
