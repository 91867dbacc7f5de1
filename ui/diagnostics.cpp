// The diagnostics dialog and its test loops over the frame's link. No reply has a time limit: a
// silent programmer holds a test in its read until Esc, as the operator expects of a loop test.
#include "ui/diagnostics.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/msgids.h"
#include "engine/link.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "platform/wait.h"
#include "pure/diagnostics.h"
#include "pure/profile.h"
#include "pure/protocol.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "ui/commands.h"
#include "ui/dialogtexts.h"

namespace {

constexpr CommandShape DIAGNOSTICS_SHAPE{false, true, 10};
constexpr uint32_t HELP_CONTEXT = 10;

constexpr ControlText TEXTS[] = {
    {IDC_DIAG_TITLE, MSG_DIAG_TITLE},
    {IDC_DIAG_RS232, MSG_DIAG_RS232},
    {IDC_DIAG_MEMORY, MSG_DIAG_MEMORY},
    {IDC_DIAG_PINDRIVER, MSG_DIAG_PIN_DRIVER},
    {IDC_DIAG_SUPPLY, MSG_DIAG_SUPPLY},
    {IDC_DIAG_STATUSLABEL, MSG_DIAG_STATUS},
    {IDC_DIAG_CANCELHINT, MSG_DIAG_CANCEL_HINT},
    {IDC_DIAG_ADAPTERLABEL, MSG_DIAG_ADAPTER},
    {IDOK, MSG_BUTTON_EXECUTE},
    {IDCANCEL, MSG_BUTTON_CANCEL},
    {IDC_HELP_BUTTON, MSG_BUTTON_HELP},
};

// Blanked when the dialog opens and again after a run, so no result outlives its test.
constexpr int STATUS_LINES[] = {IDC_DIAG_STATUS1, IDC_DIAG_STATUS2, IDC_DIAG_STATUS3, IDC_DIAG_STATUS4};

// Returns getMsg's shared buffer: the text lasts only until the next getMsg call, so copy it
// first.
const char* onOff(int line) { return TFrame::getMsg(line ? MSG_ON : MSG_OFF); }

}  // namespace

TDiagDialog::TDiagDialog(TFrame& frame, const char* resName) : TTestLoopDialog(frame, resName, HELP_CONTEXT) {}

TDiagDialog::~TDiagDialog() = default;

void TDiagDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetCaption(TFrame::getMsg(MSG_DIAG_CAPTION));
    setControlTexts(*this, TEXTS);
    for (int id : STATUS_LINES)
        SetDlgItemText(id, " ");
    SetDlgItemText(IDC_DIAG_ADAPTER, frame_.adapterName);
    // Exactly one test starts out selected, so Execute finds one even when the operator picks
    // nothing.
    CheckRadioButton(IDC_DIAG_RS232, IDC_DIAG_SUPPLY, IDC_DIAG_RS232);
}

// Marks the dialog as used before the loop starts. The mark stays set however the test ends, and
// diagDialog reads it after the dialog closes.
void TDiagDialog::CmExecute()
{
    executed = 1;
    TTestLoopDialog::CmExecute();
}

// One idle step of a waiting test. Messages are dispatched before the flags are read, so a Cancel
// or Esc just handled ends the test without another wait.
bool TDiagDialog::keepRunning()
{
    frame_.processMessages();
    if (!running || frame_.abortFlag)
        return false;
    platform::waitForInput(LINK_WAIT_SLICE_MS);
    return true;
}

void TDiagDialog::showStatus(int id, int messageId) { SetDlgItemText(id, TFrame::getMsg(messageId)); }

void TDiagDialog::showCounts()
{
    char line[64];
    formatText(line, TFrame::getMsg(MSG_DIAG_PASS_COUNT), static_cast<long>(passes_));
    SetDlgItemText(IDC_DIAG_STATUS2, line);
    formatText(line, TFrame::getMsg(MSG_DIAG_FAIL_COUNT), static_cast<long>(fails_));
    SetDlgItemText(IDC_DIAG_STATUS3, line);
}

// Repeats the RAM test until stopped. Each round sends two bytes, drops the first reply byte and
// takes the second as the result. The early returns need no clean-up, since runDiagnostics does it
// for every test.
void TDiagDialog::memoryTest()
{
    showStatus(IDC_DIAG_STATUS1, MSG_DIAG_RUNNING_MEMORY);
    showCounts();
    while (running && !frame_.abortFlag) {
        frame_.txChar(CMD_DIAGNOSTIC);
        frame_.txChar(DIAG_MEMORY);
        frame_.rxChar();
        // The RAM test takes its time: Cancel and Esc end it before its result is counted.
        bool ready = false;
        // The link is asked first, so a result already there is taken without a wait. Afterwards
        // ready tells an arrived result from a stopped test.
        while (!(ready = frame_.rxCharReady() != 0) && keepRunning()) {
        }
        if (!ready)
            return;
        const short b = frame_.rxChar();
        // A negative value means no byte was read. It must be caught before the cast, which would
        // turn -1 into 255 and count it as a result.
        if (b < 0)
            return;
        const MemoryResult r = memoryResult(static_cast<uint8_t>(b));
        if (r.pass) {
            ++passes_;
        } else {
            ++fails_;
            // A zero bankMessage means there is no bank to name. Later passes do not clear this
            // line, so the last bank named stays visible.
            if (r.bankMessage)
                showStatus(IDC_DIAG_STATUS4, r.bankMessage);
        }
        showCounts();
    }
}

// Runs once, not in a loop: one command, one dropped reply byte, one result byte.
void TDiagDialog::pinDriverTest()
{
    showStatus(IDC_DIAG_STATUS1, MSG_DIAG_RUNNING_PIN_DRIVER);
    frame_.txChar(CMD_DIAGNOSTIC);
    frame_.txChar(DIAG_PIN_DRIVER);
    frame_.rxChar();
    const short b = frame_.rxChar();
    if (b >= 0) {
        if (const int id = pinDriverMessage(static_cast<uint8_t>(b)))
            showStatus(IDC_DIAG_STATUS4, id);
    }
    // Holds the result on screen until Cancel or Esc, because runDiagnostics blanks the status
    // lines as soon as the test returns.
    while (keepRunning()) {
    }
}

// Reads no result and keeps no counts. The abort command in runDiagnostics goes out only when this
// wait ends.
void TDiagDialog::supplyTest()
{
    showStatus(IDC_DIAG_STATUS1, MSG_DIAG_RUNNING_SUPPLY);
    frame_.txChar(CMD_DIAGNOSTIC);
    frame_.txChar(DIAG_SUPPLY);
    frame_.rxChar();
    while (keepRunning()) {
    }
}

void TDiagDialog::serialTest()
{
    showStatus(IDC_DIAG_STATUS1, MSG_DIAG_RUNNING_RS232);
    // The argument 0 makes commSetupDialog only store the choice in profile; the link is opened
    // further down, even when port and rate are unchanged.
    showCounts();
    // The operator picks the port and rate the test runs on.
    const int chosen = frame_.commSetupDialog(0);
    SetFocus();
    UpdateWindow();
    if (chosen == IDCANCEL) {
        running = 0;
        return;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // As in the programmer search, nothing is dispatched while the link is half open.
    const short pumping = frame_.noPump;
    frame_.noPump = 1;
    const short opened = frame_.initSerialComm(profile.commPort, profile.baudRate);
    // Puts back the value found instead of 0, so a caller that had already stopped the pumping
    // keeps it stopped.
    frame_.noPump = pumping;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (opened != 1) {
        running = 0;
        frame_.beep();
        frame_.messageBox(TFrame::getMsg(MSG_SERIAL_INIT_ERROR), KIND_WARNING);
        return;
    }
    while (running && !frame_.abortFlag) {
        frame_.txChar(CMD_DIAGNOSTIC);
        frame_.txChar(DIAG_RS232);
        // The byte actually sent is stored back, so the comparison with the echo and the next
        // increment both start from it.
        echoCounter_ = echoByteToSend(echoCounter_);
        frame_.txChar(echoCounter_);
        frame_.processMessages();
        if (!running)
            return;
        // Unlike the other tests, no reply byte is dropped first: the first byte read is compared
        // as the echo.
        const short b = frame_.rxChar();
        if (b == echoCounter_) {
            ++passes_;
            showCounts();
        } else {
            ++fails_;
            showCounts();
            // Without a line object both stay 0 and are shown as off.
            int cts = 0, rts = 0;
            if (frame_.gfLs) {
                frame_.gfLs->Refresh();
                cts = frame_.gfLs->CTS();
                rts = frame_.gfLs->RTS();
            }
            // getMsg hands out one shared buffer: each text is copied before the next is asked for.
            char ctsText[8], rtsText[8], format[64], line[64];
            copyText(ctsText, onOff(cts));
            copyText(rtsText, onOff(rts));
            copyText(format, TFrame::getMsg(MSG_DIAG_LINES));
            formatText(line, format, ctsText, rtsText);
            SetDlgItemText(IDC_DIAG_STATUS4, line);
        }
        ++echoCounter_;
    }
}

// Runs the selected test to its end, then does the clean-up they all share. A test stops by
// returning, so every way out of it passes through here.
void TDiagDialog::runDiagnostics()
{
    running = 1;
    // Reset once per run and not per test, so tests that follow each other in one run add to the
    // same counts.
    passes_ = fails_ = 0;
    echoCounter_ = 0;
    // Each test whose button is selected when its turn comes; normally one.
    if (IsDlgButtonChecked(IDC_DIAG_MEMORY))
        memoryTest();
    if (IsDlgButtonChecked(IDC_DIAG_PINDRIVER))
        pinDriverTest();
    if (IsDlgButtonChecked(IDC_DIAG_SUPPLY))
        supplyTest();
    if (IsDlgButtonChecked(IDC_DIAG_RS232))
        serialTest();
    // Esc leaves this flag set. Left so, it would make keepRunning end the next test at once.
    frame_.abortFlag = 0;
    frame_.sendAbortCommand();
    for (int id : STATUS_LINES)
        SetDlgItemText(id, " ");
    // A test ended by Esc returns with running still 1.
    running = 0;
}

void TFrame::diagDialog()
{
    if (!connectTest(1))
        return;
    auto* dialog = new TDiagDialog(*this, "DIAGNOSTICS_DIALOG");
    dialog->Execute();
    // Copied out because the dialog is deleted before the value is used.
    const int16_t executed = dialog->executed;
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    // A test may have changed the programmer's set-up: the device is chosen again.
    if (executed == 1)
        resetMenu();
}

void TFrame::CmOptionsDiagnostics()
{
    if (commandMayRun(*this, DIAGNOSTICS_SHAPE))
        diagDialog();
}
