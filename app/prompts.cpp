// The beep, the two prompts with the operation timer paused, the progress gauge over the status bar
// (open means busy) and the part-handler switches.
#include "app/prompts.h"
#include "app/msgids.h"

#include "app/frame.h"
#include "app/messages.h"
#include "app/profile.h"
#include "app/timer.h"
#include "pure/protocol.h"
#include "platform/gauge.h"
#include "platform/gadgets.h"
#include "platform/system.h"

namespace {

}  // namespace

int gaugePercentage(uint32_t count, uint32_t total)
{
    if (total == 0)
        return 0;
    if (total > 100)
        return static_cast<int>(static_cast<uint64_t>(count) * 100 / total);
    return static_cast<int>((100 / total) * count);
}

void TFrame::beep()
{
    if (soundFlag == 1)
        MessageBeep(0);
}

short TFrame::messagePrompt(const char* text, int abortOnCancel, int kind)
{
    this->abortOnCancel = static_cast<short>(abortOnCancel);
    // An operation that is being aborted shows no further prompts.
    if (abortOnCancel != 0 && abortFlag != 0)
        return 0;
    timer->stopTimer();
    int result = messageDialog(text, kind);
    if (result == 2 && abortOnCancel == 1)
        abortFlag = 1;
    // The operation's time-out counts anew from here, so an open prompt never times it out.
    timer->restartTimer();
    return 0;
}

int TFrame::messageBox(const char* text, int kind)
{
    timer->stopTimer();
    int result = messageDialog(text, kind);
    timer->restartTimer();
    return result;
}

int TFrame::warnMessage(int msgId, bool withBeep)
{
    if (withBeep)
        beep();
    return messageBox(getMsg(msgId), KIND_WARNING);
}

// ---- progress gauge ----

void TFrame::openScale(unsigned long total)
{
    // Nested operations share the outer gauge.
    if (gaugeOpen == 1)
        return;
    gaugeOpen = 1;
    gaugeTotal = static_cast<uint32_t>(total);
    gaugeCount = 0;
    busyFlag = 1;
    gaugePercent = -1;
    displayStatus("");

    // Over the status bar's text field, as a child of the bar. Without the bar's window (the frame
    // is not up yet) the gauge state still counts, with nothing to show it.
    if (!statusBar || !statusBar->IsWindow())
        return;
    TRect field(0, 0, 0, 0);
    if (statusBar->MessageGadget())
        field = statusBar->MessageGadget()->GetBounds();
    gauge = new TGauge(statusBar, GAUGE_TITLE, GAUGE_ID, field.left, field.top, field.Width(), field.Height(),
                       true, GAUGE_MARGIN);
    gauge->SetRange(GAUGE_MIN, GAUGE_MAX);
    gauge->SetValue(0);
    gauge->Create();
}

void TFrame::displayScale()
{
    if (gaugeOpen != 1 || gaugeTotal == 0 || gaugeCount >= gaugeTotal)
        return;
    gaugeCount += 1;
    int percent = gaugePercentage(gaugeCount, gaugeTotal);
    if (percent == gaugePercent)
        return;
    if (statusBar)
        statusBar->Show(SW_SHOW);
    if (gauge) {
        gauge->SetValue(percent);
        gauge->UpdateWindow();
    }
    gaugePercent = static_cast<short>(percent);
}

void TFrame::closeScale(int complete)
{
    if (gaugeOpen != 1)
        return;
    if (complete == 1) {
        // The gauge shows its last step; a gauge of 0 steps shows nothing more.
        gaugeCount = gaugeTotal - 1;
        displayScale();
        if (handlerMode != 1)
            delayMS(GAUGE_COMPLETE_PAUSE_MS);
    }
    gaugeTotal = 0;
    gaugeCount = 0;
    busyFlag = 0;
    if (gauge) {
        gauge->Destroy();
        delete gauge;
        gauge = nullptr;
    }
    gaugeOpen = 0;
}

// ---- part-handler mode ----

void TFrame::enableHandler()
{
    switchHandlerMode(1);
}

void TFrame::disableHandler()
{
    switchHandlerMode(0);
}

void TFrame::switchHandlerMode(short on)
{
    removeToolTip();
    if (busyFlag) {
        beep();
        return;
    }
    handlerMode = on;
    // The PC side switches even when the programmer did not acknowledge.
    sendHandlerCommand();
    profile.passCount = 0;
    profile.failCount = 0;
    drawDeviceArea();
}

short TFrame::sendHandlerCommand()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    short result = 1;
    if (profile.device[0] != '\0') {
        short answered = connectTest(1);
        if (answered != 1) {
            result = answered;
        } else {
            txChar(handlerMode == 1 ? CMD_HANDLER_MODE_ON : CMD_HANDLER_MODE_OFF);
            if (waitForRx(HANDLER_ACK_WAIT_MS)) {
                short reply = rxChar();
                if (reply != REPLY_ACK) {
                    warnMessage(MSG_INVALID_ACK);
                    result = 0;
                }
            } else {
                warnMessage(MSG_COMM_TIMEOUT);
                result = 0;
            }
        }
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return result;
}
