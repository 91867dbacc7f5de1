// The shared skeleton of the device operations: the byte wait that steps the gauge, the retry rule
// of the adapter and socket codes, the part-handler exchanges, the security step, the erase, the
// checksum of programmer RAM and the device-information read, and the pieces of engine/operations.h.
//
// Waiting: the operation replies have no limit of their own; the Timer bounds them, polled by
// isAbort. waitForByte blocks (DispatchingWait) until something arrives, the next gauge step is
// due or the Timer can run out, so a silent programmer costs no processor time and what arrives is
// taken at once instead of at the end of a fixed pause.
#include "engine/operations.h"

#include <cstring>

#include "app/frame.h"
#include "app/msgids.h"
#include "pure/profile.h"
#include "pure/replies.h"
#include "pure/textutil.h"
#include "app/timer.h"
#include "engine/link.h"
#include "pure/oprules.h"
#include "pure/protocol.h"
#include "platform/clock.h"
#include "platform/serialkit.h"

namespace {

// The waits of the device-information read, per byte.
constexpr short DEVICE_INFO_WAIT_MS = 2000;
// The gauge of an operation moves one step for every half second of waiting.
constexpr uint64_t GAUGE_STEP_MS = 500;

// One exchange of a security command, inside a gauge and Timer that are open.
short securityExchange(TFrame& f, int command)
{
    return commandExchange(f, static_cast<uint8_t>(command));
}

// Tells the part handler where the part goes ('I' pass bin, 'J' fail bin): the Timer rests while
// the handler moves it.
void sendBin(TFrame& f, uint8_t command)
{
    if (f.handlerMode != 1)
        return;
    f.timer->stopTimer();
    f.txChar(command);
    f.rxChar();  // the handler's answer, not examined
    f.timer->restartTimer();
}

// The byte a waitForRx reported, read without dispatching anything (no gauge and no busy state
// guard this read against other commands): RX_ABORTED when no byte came.
short readWaited(TFrame& f, short ms)
{
    if (!f.waitForRx(ms))
        return RX_ABORTED;
    if (!f.commReady || f.abortFlag || !f.gfCp || f.gfCp->RXCount() == 0)
        return RX_ABORTED;
    return static_cast<short>(f.gfCp->GetChar(0));
}

}  // namespace

// ---- pieces shared with programming ----

void flushLinkQueues(TFrame& f)
{
    flushBoth(f.gfCp);
}

short commandExchange(TFrame& f, uint8_t command)
{
    f.txChar(command);
    f.waitForByte();
    f.rxChar();  // acknowledge, not examined
    f.waitForByte();
    return f.rxChar();
}

void readPayload(TFrame& f, uint8_t* bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        f.waitForByte();
        const short c = f.rxChar();
        bytes[i] = c == RX_ABORTED ? 0 : static_cast<uint8_t>(c);
    }
}

void applyCounterRule(TFrame& f, short commandId)
{
    if (counterRule(f.handlerMode == 1, f.lastCommand, commandId) == CountRule::Keep)
        return;
    profile.passCount = 0;
    profile.failCount = 0;
    f.drawDeviceArea();
}

void abortPath(TFrame& f, bool showMessage)
{
    if (f.abortFlag != 1)
        return;
    f.abortFlag = 0;
    f.sendAbortCommand();
    if (showMessage)
        f.messagePrompt(TFrame::getMsg(MSG_OPERATION_ABORTED), 0, KIND_WARNING);
}

void operationCleanUp(TFrame& f)
{
    f.timer->endTimer();
    f.abortFlag = 0;
    if (f.busyFlag == 1)
        f.closeScale(0);
    f.flushKB();
    flushLinkQueues(f);
}

// ---- TFrame members ----

void TFrame::waitForByte()
{
    platform::Clock& clock = platform::clock();
    DispatchingWait wait(gfCp, timer);
    while (!rxCharReady() && !isAbort()) {
        if (busyFlag != 1 || gaugeCount >= gaugeTotal) {
            wait.step();
            continue;
        }
        // One gauge step, then half a second of waiting in which a byte, Esc, a command or the
        // time-out is taken as soon as it comes.
        displayScale();
        const uint64_t stepEnd = clock.nowMs() + GAUGE_STEP_MS;
        while (!rxCharReady() && !isAbort()) {
            const uint64_t now = clock.nowMs();
            if (now >= stepEnd)
                break;
            DispatchingWait pause(gfCp, timer, static_cast<unsigned>(stepEnd - now));
            pause.step();
        }
    }
}

short TFrame::preProcessResult(int result)
{
    if (retryStep(result) == ResultStep::GoOn)
        return 1;
    // The message waits for the operator to fix the socket; Esc there aborts through abortFlag.
    errorHandler(static_cast<short>(result), OP_PROGRAM, nullptr);
    return 0;
}

void TFrame::findHandler()
{
    timer->stopTimer();
    displayStatus(getMsg(MSG_WAITING_FOR_HANDLER));
    // No gauge is open while the handler is awaited: the flag alone keeps other commands out.
    busyFlag = 1;
    txChar(CMD_FIND_HANDLER);
    const short first = rxChar();
    if (abortFlag == 0 && first == HANDLER_UNSUPPORTED) {
        beep();
        messagePrompt(getMsg(MSG_HANDLER_UNSUPPORTED), 1, KIND_WARNING);
        abortFlag = 1;
    }
    const short second = rxChar();
    if (abortFlag == 0 && second != 0 && second != START_REQUEST) {
        beep();
        messagePrompt(getMsg(MSG_HANDLER_NOT_FOUND), 1, KIND_WARNING);
        abortFlag = 1;
    }
    busyFlag = 0;
    timer->restartTimer();
}

void TFrame::sendPassHandler()
{
    sendBin(*this, CMD_HANDLER_PASS);
}

void TFrame::sendFailHandler()
{
    sendBin(*this, CMD_HANDLER_FAIL);
}

short TFrame::secureDevice(int inlineRun, int command)
{
    abortFlag = 0;
    drawDeviceArea();
    short result = 0;
    if (inlineRun == 1) {
        result = securityExchange(*this, command);
    } else {
        for (;;) {
            openScale(OPERATION_GAUGE_STEPS);
            timer->startTimer(OPERATION_TIME_LIMIT);
            result = securityExchange(*this, command);
            // In handler mode the part is binned whatever came; only the operator can fix a socket.
            if (handlerMode == 1 || preProcessResult(result) == 1 || abortFlag != 0)
                break;
            closeScale(0);
            timer->endTimer();
        }
    }
    if (abortFlag == 0) {
        if (inlineRun == 0) {
            closeScale(1);
            timer->endTimer();
        }
        if (result != 0) {
            errorHandler(result, OP_SECURE, nullptr);
            ++profile.failCount;
            sendFailHandler();
        } else {
            ++profile.passCount;
            sendPassHandler();
        }
    }
    if (inlineRun == 0 && gaugeOpen == 1) {
        closeScale(0);
        timer->endTimer();
    }
    return result;
}

void TFrame::imageChecksum()
{
    if (!connectTest(1))
        return;
    txChar(CMD_IMAGE_CHECKSUM);
    rxChar();  // acknowledge, not examined
    const short low = rxChar();
    const short high = rxChar();
    // Esc ended the wait: whatever the reads gave is no checksum, so the old text stays.
    if (low == RX_ABORTED || high == RX_ABORTED) {
        abortFlag = 0;
        flushLinkQueues(*this);
        return;
    }
    checksumText(profile.fileChecksum, static_cast<uint8_t>(low), static_cast<uint8_t>(high));
    drawDeviceArea();
}

short TFrame::eraseDevice()
{
    flushLinkQueues(*this);
    return commandExchange(*this, CMD_ERASE);
}

short TFrame::getDeviceInfo()
{
    abortFlag = 0;
    short result = 0;
    if (connectTest(1)) {
        txChar(CMD_DEVICE_INFO);
        const short ack = readWaited(*this, DEVICE_INFO_WAIT_MS);
        if (ack == RX_ABORTED) {
            warnMessage(MSG_COMM_TIMEOUT);
        } else if (ack != REPLY_ACK) {
            warnMessage(MSG_INVALID_ACK);
            return 0;
        } else {
            const short status = readWaited(*this, DEVICE_INFO_WAIT_MS);
            if (status != RX_ABORTED && status != 0) {
                warnMessage(MSG_OPERATION_UNSUCCESSFUL);
                return 0;
            }
            // A missing status byte is no failure of its own: the record decides.
            uint8_t record[sizeof(DeviceInfoRecord)];
            size_t got = 0;
            for (; got < sizeof record; ++got) {
                const short c = readWaited(*this, DEVICE_INFO_WAIT_MS);
                if (c == RX_ABORTED)
                    break;
                record[got] = static_cast<uint8_t>(c);
            }
            if (got == sizeof record) {
                std::memcpy(&deviceInfo, record, sizeof record);
                result = 1;
            } else {
                abortFlag = 0;
                sendAbortCommand();
                warnMessage(MSG_COMM_TIMEOUT);
            }
        }
    }
    abortFlag = 0;
    return result;
}
