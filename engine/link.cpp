// The serial link to the programmer: the start-up port probe, opening and closing the port, the
// search for the programmer and its rate, and the byte primitives every exchange is built on.
//
// Waiting: nothing here spins or polls in slices where a descriptor exists. The dispatching waits
// (rxChar, txChar on a full queue) block in platform::waitForInputUntil between two abort polls,
// until input, bytes or the moment the Timer can run out; waitForRx blocks on the line itself
// until a byte or its limit, and delayMS sleeps its whole time, both without dispatching anything.
#include "engine/link.h"
#include "app/msgids.h"

#include <algorithm>
#include <cstdint>

#include "app/frame.h"
#include "app/globals.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "app/timer.h"
#include "pure/protocol.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "platform/wait.h"
#include "resources/msgids.h"

namespace {


constexpr int PROBE_QUEUE = 256;
constexpr int OPEN_IN_QUEUE = 4096;
constexpr int OPEN_OUT_QUEUE = 2048;
constexpr int LINK_TX_QUEUE = 256;
constexpr int LINK_RX_QUEUE = 256;
constexpr int LINK_RX_FLOW_LIMIT = 128;

void trace(const char* format, int value)
{
    formatText(traceBuf, format, value);
    dprint(traceBuf);
}

// Deletes one of the link's objects, if it exists, and traces it.
template <class T>
void deleteTraced(T*& object, const char* text)
{
    if (!object)
        return;
    delete object;
    object = nullptr;
    dprint(text);
}

// A status text made from a message with a rate and a port number.
void showStatus(TFrame& frame, int id, long rate, int port)
{
    char text[MSG_TEXT_SIZE];
    formatText(text, TFrame::getMsg(id), rate, port);
    frame.displayStatus(text);
}

void showPortStatus(TFrame& frame, int port)
{
    char text[MSG_TEXT_SIZE];
    formatText(text, TFrame::getMsg(MSG_CHECKING_PORT), port + 1);
    frame.displayStatus(text);
}

}  // namespace

void flushBoth(GFSerial* cp)
{
    if (!cp)
        return;
    cp->TXFlush();
    cp->RXFlush(0);
}

// Should the window-layer wait end at once without time passing, the next step blocks on the line
// instead (and then lets window-system input through, so Esc is still seen): whatever keeps ending
// the wait is not being taken by the poll in between (nothing is pumped during a programmer search
// or a download, nor once a quit is under way), and the loop must not spin.
void DispatchingWait::step()
{
    platform::Clock& clock = platform::clock();
    if (!immediate_) {
        uint64_t deadline = !timer_ || timer_->isTimerRunning() ? platform::nextCalendarSecondNs()
                                                                : platform::NO_DEADLINE;
        if (sliceMs_ != 0)
            deadline = std::min<uint64_t>(deadline, clock.nowNs() + uint64_t(sliceMs_) * platform::Clock::NS_PER_MS);
        const uint64_t before = clock.nowNs();
        platform::waitForInputUntil(deadline);
        immediate_ = clock.nowNs() == before;
        return;
    }
    if (cp_)
        cp_->WaitForInput(LINK_WAIT_SLICE_MS);
    else
        clock.sleepMs(LINK_WAIT_SLICE_MS);
    Yield();
    immediate_ = false;
}

short TFrame::getCommPorts()
{
    copyText(portName[0], getMsg(MSG_AUTO));
    short found = 0;
    for (int port = 0; port < 4; ++port) {
        char name[sizeof portName[0]];
        copyText(name, getMsg(MSG_PORT_COM1 + port));
        trace("  Opening COM%d", port + 1);
        const int handle = OpenComm(name, PROBE_QUEUE, PROBE_QUEUE);
        trace("  After Opening COM%d", port + 1);
        if (handle < 0)
            continue;
        copyText(portName[found + 1], name);
        trace("  COM%d found", port + 1);
        CloseComm(handle);
        trace("  After closing COM%d", port + 1);
        profile.portList[found] = static_cast<short>(port);
        ++found;
    }
    portName[found + 1][0] = '\0';
    return found;
}

short TFrame::initComm(short port)
{
    trace("  Start - Initcomm %d", port);
    // A second open without a close would keep the old port open and lose its objects.
    delete gfLs;
    delete gfDf;
    delete gfCp;
    delete gfSio;
    gfSio = nullptr;
    gfCp = nullptr;
    gfDf = nullptr;
    gfLs = nullptr;

    gfSio = new GFComWin3(port, OPEN_IN_QUEUE, OPEN_OUT_QUEUE);
    dprint("  after building gfSio");
    gfCp = new GFSerial(gfSio);
    dprint("  after building gfCp");

    short result = 0;
    unsigned short bits = 0;
    int error = gfCp->GetCommError(bits);
    if (error != 0) {
        formatText(traceBuf, "  Error 1 - serial err=%d cerr=%d comport=%d\n", error, bits, port);
        dprint(traceBuf);
        platform::notePortFailure(port, gfSio->errorText());
        platform::reportPortFailures();
    } else {
        gfLs = new GFLineStatus(gfCp);
        dprint("  after building gfLs");
        gfLs->SetHandShake(GF_IN_RTS, GF_OUT_CTS);
        gfDf = new GFDataFormat(gfCp);
        dprint("  after building gfDf");
        gfDf->DataLength(8);
        gfDf->Parity('N');
        gfDf->StopBits(1);
        gfCp->SetTXBuffer(LINK_TX_QUEUE);
        gfCp->SetRXBuffer(LINK_RX_QUEUE, LINK_RX_FLOW_LIMIT);
        error = gfCp->GetCommError(bits);
        if (error != 0) {
            formatText(traceBuf, "  Error 2 - serial err=%d cerr=%d comport=%d\n", error, bits, port);
            dprint(traceBuf);
        }
        flushBoth(gfCp);
        result = 1;
    }
    formatText(traceBuf, "  End - Initcomm %d, status = %d", port, result);
    dprint(traceBuf);
    return result;
}

void TFrame::deinitComm()
{
    dprint("  Start - deinitComm ()");
    deleteTraced(gfLs, "   after deleting gfLs");
    deleteTraced(gfDf, "   after deleting gfDf");
    deleteTraced(gfCp, "   after gdeleting gfCp");
    deleteTraced(gfSio, "   after deleting gfSio");
    dprint("  End - deinitComm ()");
}

short TFrame::initSerialComm(short port, long baud)
{
    // A search opens the link anew, so it may use it even after an earlier search left it down;
    // otherwise a failed re-initialisation could never be undone.
    commReady = 1;
    short result = 0;
    auto tryPort = [&](short p) {
        showPortStatus(*this, p);
        deinitComm();
        if (!initComm(p))
            return;
        if (baud != -1) {
            resetProg();
            setCommBaud(RESET_BAUD);
            result = setBaud(baud);
        } else if (autoBaud(p) != 0) {
            result = 1;
        }
    };
    if (port == -1) {
        const int count = std::clamp<int>(portCount, 0, 4);
        for (int i = 0; i < count && result != 1; ++i)
            tryPort(profile.portList[i]);
    } else {
        tryPort(port);
    }
    displayStatus(" ");
    return result;
}

long TFrame::autoBaud(short port)
{
    long result = 0;
    resetProg();
    setCommBaud(RESET_BAUD);
    if (connectTest(0)) {
        for (short i = 3; i <= 4; ++i) {
            setCommBaud(baudTable[i]);
            txChar(CMD_SET_BAUD);
            txChar(static_cast<unsigned char>(i + 1));
            delayMS(25);
            setCommBaud(baudTable[i + 1]);
            showStatus(*this, MSG_TRYING_BAUD, baudTable[i + 1], port + 1);
            delayMS(500);
            if (connectTest(0)) {
                result = baudTable[i + 1];
                continue;
            }
            showStatus(*this, MSG_TRYING_BAUD, baudTable[i], port + 1);
            if (restoreBaud(i))
                result = baudTable[i];
            break;
        }
    }
    delayMS(250);
    displayStatus(" ");
    return result;
}

short TFrame::setBaud(long rate)
{
    txChar(CMD_SET_BAUD);
    txChar(static_cast<unsigned char>(getBaudIndex(rate)));
    delayMS(25);
    setCommBaud(rate);
    delayMS(500);
    return connectTest(0);
}

short TFrame::restoreBaud(short index)
{
    if (index < 0 || index > 7)
        return 0;
    resetProg();
    setCommBaud(RESET_BAUD);
    txChar(CMD_SET_BAUD);
    txChar(static_cast<unsigned char>(index));
    delayMS(25);
    setCommBaud(baudTable[index]);
    delayMS(500);
    return connectTest(0);
}

long TFrame::setCommBaud(long rate)
{
    if (commReady != 1 || !gfCp || !gfDf)
        return 0;
    flushBoth(gfCp);
    const long result = gfDf->BaudRate(rate);
    delayMS(10);
    flushBoth(gfCp);
    return result;
}

short TFrame::txChar(unsigned char c)
{
    if (!commReady || abortFlag)
        return 1;
    isAbort();
    // Nothing reports room in the output queue: look again after a bounded slice.
    DispatchingWait wait(gfCp, timer, LINK_WAIT_SLICE_MS);
    for (;;) {
        const int result = gfCp ? gfCp->PutChar(c) : GF_PORT_NOT_OPEN;
        if (result != TX_QUEUE_FULL)
            return 1;
        if (isAbort())
            return 0;
        wait.step();
    }
}

short TFrame::rxChar()
{
    if (!commReady || abortFlag)
        return RX_ABORTED;
    isAbort();
    DispatchingWait wait(gfCp, timer);
    while (!rxCharReady()) {
        wait.step();
        if (isAbort())
            break;
    }
    if (abortFlag || !gfCp)
        return RX_ABORTED;
    return static_cast<short>(gfCp->GetChar(0));
}

short TFrame::rxCharReady()
{
    return commReady != 0 && abortFlag == 0 && gfCp && gfCp->RXCount() != 0 ? 1 : 0;
}

short TFrame::waitForRx(short ms)
{
    if (!commReady || abortFlag || (gfCp && gfCp->RXCount() != 0))
        return 1;
    const uint32_t limit = ms > 0 ? static_cast<uint32_t>(ms) : 0;
    const uint32_t start = platform::GetTickCount();
    for (;;) {
        const uint32_t passed = platform::GetTickCount() - start;
        if (passed > limit || (gfCp && gfCp->RXCount() != 0))
            break;
        // Blocks on the line until a byte comes or the limit has passed.
        const uint32_t rest = limit + 1 - passed;
        if (gfCp)
            gfCp->WaitForInput(rest);
        else
            platform::clock().sleepMs(rest);
    }
    return platform::GetTickCount() - start < limit ? 1 : 0;
}

short TFrame::isAbort()
{
    if (abortFlag)
        return 1;
    processMessages();
    if (!abortFlag && timer && timer->isTimeOut()) {
        beep();
        char text[MSG_TEXT_SIZE];
        copyText(text, getMsg(MSG_NOT_RESPONDING));
        appendText(text, ". ");
        appendText(text, getMsg(MSG_COMM_TIMEOUT));
        appendText(text, ".");
        messagePrompt(text, 1, 1);
        abortFlag = 1;
    }
    if (abortFlag)
        flushBoth(gfCp);
    return abortFlag;
}

void TFrame::sendAbortCommand()
{
    if (!commReady || !gfCp)
        return;
    flushBoth(gfCp);
    gfCp->PutChar(CMD_ABORT);
    delayMS(100);
    flushBoth(gfCp);
}

void TFrame::delayMS(long ms)
{
    if (ms <= 0)
        return;
    const uint32_t wait = static_cast<uint32_t>(std::min<long>(ms, 0xFFFFFFFFL));
    const uint32_t start = platform::GetTickCount();
    for (;;) {
        // Unsigned difference: a pause across the wrap of the tick count still lasts its time.
        const uint32_t passed = platform::GetTickCount() - start;
        if (passed >= wait)
            break;
        platform::clock().sleepMs(wait - passed);
        Yield();
    }
}

void TFrame::flushKB() {}
