// The scripted operator of the integration tests: it answers dialogs and message boxes as they
// come up, by what it was told to expect, and records everything it saw.
//
//   op.onDialog("SELECT_DEVICE_DIALOG").type(10049, "ZRX1").press(IDOK);
//   op.onMessageBox("Overwrite", IDOK);
//
// Each expectation answers one appearance (times(n) for more, always() for every one), in the
// order registered for that name. A dialog or box nobody expected fails the test and is closed
// with Cancel (or, after answerUnexpectedWith(id), answered with id and no failure).
//
// The script runs when the dialog is up and idle (after its SetupWindow and what it posted to
// itself). Every step acts the way an operator does, through the widgets (a press posts the
// button's command), so the dialog's own loop handles the results.
#pragma once

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/observer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TDialog;
class QWidget;

namespace platform::res {
struct ResourceModule;
}

namespace testsupport {

// What the operator saw come up.
struct SeenWindow {
    enum Kind { Dialog, MessageBox };
    Kind kind = Dialog;
    std::string name;     // dialog resource name; "" for a message box
    std::string caption;
    std::string text;     // the text of a message box
    UINT flags = 0;       // message box flags
    std::map<int, std::string> texts;  // dialog: the text of every control with an id, as shown
    int result = 0;       // the result it closed with (dialogs) or the answer given (boxes)
};

class ScriptedOperator : public platform::UiObserver {
public:
    using Action = std::function<void(TDialog&)>;

    class Script {
    public:
        // SetDlgItemText, as the program would (the control notifies its change).
        Script& setText(int id, std::string text);
        // Gives the control the focus and types the keys (letters, digits, spaces...) into it.
        Script& type(int id, std::string keys);
        // Selects an item of a list or combo box the way the operator does (it notifies).
        Script& selectItem(int id, int index);
        Script& doubleClickItem(int id, int index);
        // Clicks a radio button or check box.
        Script& check(int id);
        // Clicks a push button; without such a button, posts its command to the dialog.
        Script& press(int id);
        // A key pressed where the focus is (or at the dialog).
        Script& key(int vk);
        Script& holdKey(int vk);
        Script& releaseKey(int vk);
        // The close box.
        Script& close();
        Script& escape();
        Script& then(Action action);
        Script& times(int n);
        Script& always();

    private:
        friend class ScriptedOperator;
        std::vector<Action> steps_;
        int remaining_ = 1;
        std::string name_;
    };

    ScriptedOperator();
    ~ScriptedOperator() override;

    Script& onDialog(const std::string& resName);
    // A message box whose text contains textContains (and whose caption equals caption, when
    // given) is answered with answer.
    void onMessageBox(const std::string& textContains, int answer, const std::string& caption = {}, int times = 1);
    // Unexpected windows: answered with id, without failing the test.
    void answerUnexpectedWith(int id);
    // Real time after which a test that still waits is failed and its loops are ended (times the
    // slow-down factor of the build, see realTimeScale).
    void setTimeLimitMs(uint64_t ms) { limitMs_ = ms * realTimeScale(); }
    // SORVIK_TEST_TIME_SCALE (a whole number, default 1): a sanitizer build runs several times
    // slower, and a hang guard of real time must not mistake that for a hang.
    static uint64_t realTimeScale();

    const std::vector<SeenWindow>& seen() const { return seen_; }
    // Names of the dialogs seen, and "box:<text>" for message boxes, in order.
    std::vector<std::string> seenNames() const;
    // Expectations not used up (always() ones do not count).
    std::vector<std::string> unused() const;

    // platform::UiObserver
    void dialogShown(TDialog& dialog) override;
    void dialogClosed(TDialog& dialog, int result) override;
    int messageBoxShown(TWindow* owner, const std::string& text, const std::string& caption, UINT flags) override;
    void waiting() override;

private:
    struct BoxAnswer {
        std::string text;
        std::string caption;
        int answer;
        int remaining;
    };
    std::map<std::string, std::deque<Script>> scripts_;
    std::vector<BoxAnswer> boxes_;
    std::vector<SeenWindow> seen_;
    std::map<const TDialog*, size_t> open_;  // dialog -> index in seen_
    int unexpectedAnswer_ = 0;
    uint64_t limitMs_ = 30000 * realTimeScale();
    uint64_t startMs_ = 0;
    bool timedOut_ = false;
};

// A test with a virtual clock, the program's resource module and the scripted operator in place;
// the queue, key state and beep count start empty. Unused expectations fail the test at its end.
class OperatorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Installs another resource module for this test (the fixture installs sorvikw's).
    void useModule(const platform::res::ResourceModule& module);

    platform::VirtualClock clock_;
    ScriptedOperator op;

private:
    const platform::res::ResourceModule* previousModule_ = nullptr;
};

// The widget of a control as the operator finds it.
QWidget* controlWidget(TDialog& dialog, int id);

}  // namespace testsupport
