// The exchanges that belong to no single operation: the reset pulse, the handshake with its version
// record and adapter query, the separate adapter-id read and Options > Reset.
#include "pure/protocol.h"
#include "app/msgids.h"

#include "app/frame.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "pure/versions.h"
#include "platform/serialkit.h"
#include "resources/ids.h"
#include "resources/msgids.h"

namespace {


constexpr short HANDSHAKE_TRIES = 2;
constexpr short FIRST_BYTE_MS = 2000;
constexpr short NEXT_BYTE_MS = 1000;
constexpr long SUM_DELAY_MS = 25;
constexpr long SETTLE_MS = 50;
constexpr short RESET_REPLY_MS = 6000;
constexpr short ADAPTER_ID_MS = 2000;

void flushBoth(GFSerial* cp)
{
    if (!cp)
        return;
    cp->TXFlush();
    cp->RXFlush(0);
}

// The byte a wait reported, without any further wait or dispatching. A wait also reports 1 for a
// link that is down or an abort under way; the read then gives RX_ABORTED.
int readWaiting(TFrame& f)
{
    if (!f.commReady || f.abortFlag || !f.gfCp)
        return RX_ABORTED;
    return f.gfCp->GetChar(0);
}

}  // namespace

void TFrame::resetProg()
{
    displayStatus(getMsg(MSG_RESETTING));
    if (gfLs)
        gfLs->SetHandShake(0, 0);
    flushBoth(gfCp);
    setCommBaud(RESET_PULSE_BAUD);
    // Straight to the kit, not txChar: the pulse goes out even while an abort is pending.
    if (gfCp)
        gfCp->PutChar(CMD_RESET_PULSE);
    delayMS(25);
    if (gfDf)
        gfDf->BaudRate(RESET_BAUD);
    flushBoth(gfCp);
    if (waitForRx(RESET_REPLY_MS))
        readWaiting(*this);
    if (gfLs)
        gfLs->SetHandShake(GF_IN_RTS, GF_OUT_CTS);
    displayStatus(" ");
}

short TFrame::connectTest(int showError)
{
    short result = 0;
    for (short attempt = 0; commReady && attempt < HANDSHAKE_TRIES && !result; ++attempt) {
        delayMS(SETTLE_MS);
        flushBoth(gfCp);
        txChar(CMD_HANDSHAKE);
        if (!waitForRx(FIRST_BYTE_MS))
            continue;
        uint8_t record[VERSION_RECORD_BODY];
        bool complete = true;
        for (int i = 0; i < VERSION_RECORD_BODY; ++i) {
            const int b = waitForRx(NEXT_BYTE_MS) ? readWaiting(*this) : RX_ABORTED;
            if (b < 0) {
                flushBoth(gfCp);
                complete = false;
                break;
            }
            record[i] = static_cast<uint8_t>(b);
        }
        if (!complete)
            continue;
        // The sum follows the record at once; a programmer that sends it late is not answering.
        delayMS(SUM_DELAY_MS);
        if (readWaiting(*this) != versionRecordSum(record))
            continue;
        versionText(record + VERSION_FIRMWARE_OFFSET, firmwareVersion, sizeof firmwareVersion);
        algorithmVersionText(record + VERSION_ALGORITHM_OFFSET, algoVersion, sizeof algoVersion);

        txChar(CMD_READ_ADAPTER_ID);
        txChar(ADAPTER_ID_PARAM1);
        txChar(ADAPTER_ID_PARAM2);
        const int ack = waitForRx(NEXT_BYTE_MS) ? readWaiting(*this) : RX_ABORTED;
        if (ack >= 0) {
            const int id = waitForRx(NEXT_BYTE_MS) ? readWaiting(*this) : RX_ABORTED;
            if (id >= 0) {
                adapterCode = static_cast<unsigned char>(id);
                copyText(adapterName, getMsg(ADAPTER_NAME_BASE + id));
                result = 1;
            }
        }
        // Also after a missing adapter id: the new versions are shown.
        delayMS(SETTLE_MS);
        flushBoth(gfCp);
        drawDeviceArea();
    }
    // Nothing follows an abort: no beep, no prompt.
    if (!result && showError == 1 && !abortFlag) {
        beep();
        messagePrompt(getMsg(MSG_NOT_RESPONDING), 1, 1);
    }
    return result;
}

short TFrame::readIDReg(unsigned char* id)
{
    if (id)
        *id = 0;
    if (!connectTest(1))
        return 0;
    txChar(CMD_READ_ADAPTER_ID);
    txChar(ADAPTER_ID_PARAM1);
    txChar(ADAPTER_ID_PARAM2);
    int message = MSG_COMM_TIMEOUT;
    if (waitForRx(ADAPTER_ID_MS)) {
        const int ack = readWaiting(*this);
        if (ack != REPLY_ACK) {
            message = MSG_INVALID_ACK;
        } else if (waitForRx(ADAPTER_ID_MS)) {
            const int b = readWaiting(*this);
            if (b >= 0) {
                if (id)
                    *id = static_cast<unsigned char>(b);
                return 1;
            }
        }
    }
    warnMessage(message);
    return 0;
}

void TFrame::resetProgrammer()
{
    profile.quantity = 1;
    drawQuantity();
    // A reset loses the programmer's set-up: the device's is loaded again.
    if (initProgrammer(0) == 1)
        reloadSetup();
}
