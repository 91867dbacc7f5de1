// The device operations on the device in the socket: Load Master, Blank Check, Signature, Device
// Checksum and Verify. They share one skeleton (runOperation); what each adds is one row of
// OPERATIONS: its command byte and reply, whether it runs part after part in handler mode, and
// what its result does.
#include "engine/operations.h"

#include "app/frame.h"
#include "app/msgids.h"
#include "pure/profile.h"
#include "pure/textutil.h"
#include "app/timer.h"
#include "pure/formats.h"
#include "pure/oprules.h"
#include "pure/protocol.h"
#include "platform/messages.h"
#include "resources/ids.h"
#include "ui/filedialogs.h"

namespace {

// Payload buffers hold at least the result bytes the result mapping reads, zero-filled.
constexpr size_t PAYLOAD_SIZE = 8;
static_assert(PAYLOAD_SIZE >= RESULT_BYTES_SIZE);

// Byte of the verify reply that holds the reset polarity read back.
constexpr size_t VERIFY_POLARITY_BYTE = 6;

struct OperationRow {
    uint8_t command;
    short commandId;
    short kind;          // for the result mapping
    bool handlerLoop;    // handler mode: part after part, each to its bin; no retry rule there
    bool retryFlush;     // both queues emptied before an exchange is repeated
    size_t payloadSize;  // bytes after the result byte
    // Runs once the payload is in, whatever the result.
    void (*always)(TFrame& f, const uint8_t* payload);
    // May put another result in place of the programmer's before it is counted.
    short (*review)(TFrame& f, short result);
    // The effect of result 0; false when the device failed after all (already counted and told).
    bool (*onSuccess)(TFrame& f, const uint8_t* payload);
    // Runs after the counter rule, before the first device; End stops the operation quietly.
    DesignStep (*prepare)(TFrame& f);
};

void loadPolarity(TFrame&, const uint8_t* payload)
{
    profile.resetPolarity = payload[2] == 0 ? 0 : 1;
}

bool loadSuccess(TFrame& f, const uint8_t* payload)
{
    checksumText(profile.devChecksum, payload[0], payload[1]);
    copyText(profile.fileChecksum, profile.devChecksum);
    f.masterLoaded = 1;
    copyText(profile.designFile, TFrame::getMsg(MSG_MASTER_LOADED));
    return true;
}

// A device that is not blank may be erased at once, in manual mode: the erase's result is then
// the one counted.
short offerErase(TFrame& f, short result)
{
    if (result != RESULT_NOT_BLANK || f.handlerMode == 1)
        return result;
    if (f.eraseDialog(TFrame::getMsg(MSG_DEVICE_NOT_BLANK)) != 1)
        return result;
    return f.eraseDevice();
}

bool passes(TFrame&, const uint8_t*)
{
    return true;
}

bool showSignature(TFrame& f, const uint8_t* payload)
{
    uint8_t bytes[SIGNATURE_LENGTH];
    for (size_t i = 0; i < SIGNATURE_LENGTH; ++i)
        bytes[i] = payload[i];
    char signature[SIGNATURE_LENGTH + 1];
    signatureText(bytes, signature);
    char text[MSG_TEXT_SIZE];
    formatText(text, TFrame::getMsg(MSG_DEVICE_SIGNATURE), signature);
    // Esc or the close box here aborts: the abort path follows once the pass is counted.
    f.messagePrompt(text, 1, KIND_INFORMATION);
    return true;
}

bool checksumSuccess(TFrame&, const uint8_t* payload)
{
    checksumText(profile.devChecksum, payload[0], payload[1]);
    return true;
}

bool verifyPolarity(TFrame& f, const uint8_t* payload)
{
    if (polarityCheck(profile.isPld != 0, profile.resetPolarity, payload[VERIFY_POLARITY_BYTE]) ==
        PolarityCheck::Pass)
        return true;
    ++profile.failCount;
    f.sendFailHandler();
    f.errorHandler(RESULT_POLARITY_MISMATCH, OP_VERIFY, payload);
    return false;
}

enum OperationIndex { LOAD, BLANK, SIGNATURE, CHECKSUM, VERIFY };

constexpr OperationRow OPERATIONS[] = {
    {CMD_LOAD_MASTER, CM_OPTIONSLOAD, OP_LOAD, false, true, 3, loadPolarity, nullptr, loadSuccess, nullptr},
    {CMD_BLANK_CHECK, CM_OPTIONSBLANK, OP_BLANK_CHECK, true, false, 0, nullptr, offerErase, passes, nullptr},
    {CMD_READ_SIGNATURE, CM_OPTIONSSIGNATURE, OP_SIGNATURE, false, true, SIGNATURE_LENGTH, nullptr, nullptr,
     showSignature, nullptr},
    {CMD_DEVICE_CHECKSUM, CM_OPTIONSCHECKSUM, OP_CHECKSUM, false, true, 2, nullptr, nullptr, checksumSuccess,
     nullptr},
    {CMD_VERIFY, CM_OPTIONSVERIFY, OP_VERIFY, true, true, RESULT_BYTES_SIZE, nullptr, nullptr, verifyPolarity,
     prepareDesign},
};

// The exchange of one device, repeated while the retry rule asks for it: the result byte, the gauge
// and the Timer open.
short exchange(TFrame& f, const OperationRow& op)
{
    const bool retryRule = f.handlerMode != 1 || !op.handlerLoop;
    for (;;) {
        f.openScale(OPERATION_GAUGE_STEPS);
        f.timer->startTimer(OPERATION_TIME_LIMIT);
        const short result = commandExchange(f, op.command);
        if (!retryRule || f.preProcessResult(result) == 1)
            return result;
        f.closeScale(0);
        f.timer->endTimer();
        if (op.retryFlush)
            flushLinkQueues(f);
        if (f.abortFlag != 0)
            return result;
    }
}

// The devices of one operation: one, or part after part in handler mode, until an abort.
void runCycles(TFrame& f, const OperationRow& op)
{
    for (;;) {
        if (f.handlerMode == 1) {
            f.findHandler();
            if (f.abortFlag != 0)
                return;
        }
        short result = exchange(f, op);
        if (f.abortFlag != 0)
            return;
        uint8_t payload[PAYLOAD_SIZE] = {};
        readPayload(f, payload, op.payloadSize);
        // An abort that ends the payload leaves the device neither passed nor failed.
        if (f.abortFlag != 0)
            return;
        if (op.always)
            op.always(f, payload);
        if (op.review) {
            result = op.review(f, result);
            if (f.abortFlag != 0)
                return;
        }
        f.closeScale(1);
        f.timer->endTimer();
        if (result != 0) {
            f.errorHandler(result, op.kind, payload);
            ++profile.failCount;
            if (op.handlerLoop)
                f.sendFailHandler();
        } else if (op.onSuccess(f, payload)) {
            ++profile.passCount;
            if (op.handlerLoop)
                f.sendPassHandler();
        }
        f.drawDeviceArea();
        if (f.handlerMode != 1 || !op.handlerLoop)
            return;
    }
}

void runOperation(TFrame& f, const OperationRow& op)
{
    if (f.connectTest(1)) {
        applyCounterRule(f, op.commandId);
        f.abortFlag = 0;
        if (!op.prepare || op.prepare(f) == DesignStep::Run) {
            runCycles(f, op);
            abortPath(f, true);
        }
    }
    operationCleanUp(f);
}

}  // namespace

DesignStep prepareDesign(TFrame& f)
{
    if (f.masterLoaded != 0 || profile.designFile[0] != '\0')
        return DesignStep::Run;
    const int chosen = f.checkFile(profile.designFile, MSG_TITLE_OPEN_FILE, 0, 0, SELECT_FILE_IGNORE);
    if (chosen == IDCANCEL)
        return DesignStep::End;
    // Ignore: the operator knows what programmer RAM holds.
    if (chosen != IDOK)
        return DesignStep::Run;
    char path[sizeof profile.curDir + sizeof profile.designFile + 1];
    copyText(path, profile.curDir);
    appendText(path, "/");
    appendText(path, profile.designFile);
    if (f.binaryDownload(path, 1, 0) != 1) {
        profile.designFile[0] = '\0';
        return DesignStep::End;
    }
    f.imageChecksum();
    if (profile.isPld != 0)
        return DesignStep::Run;
    // A serial PROM must hold the whole design: another device, until one fits or none is chosen.
    const short format = f.getFileFormat(path);
    auto tooLarge = [&] {
        const long size = formats::deviceSizeValue(TFrame::getDeviceSize(profile.device));
        return static_cast<long>(f.getFileLength(path, format)) > size;
    };
    while (tooLarge()) {
        f.beep();
        f.messageBox(TFrame::getMsg(MSG_FILE_TOO_LARGE), KIND_WARNING);
        // The device's set-up forgets the design file; RAM still holds it.
        char kept[sizeof profile.designFile];
        copyText(kept, profile.designFile);
        const int chosen = f.selectDevice(0);
        copyText(profile.designFile, kept);
        f.drawDeviceArea();
        if (chosen == IDCANCEL)
            return DesignStep::End;
    }
    return DesignStep::Run;
}

void TFrame::loadDevice()
{
    runOperation(*this, OPERATIONS[LOAD]);
}

void TFrame::blankCheck()
{
    runOperation(*this, OPERATIONS[BLANK]);
}

void TFrame::signatureString()
{
    runOperation(*this, OPERATIONS[SIGNATURE]);
}

void TFrame::deviceChecksum()
{
    runOperation(*this, OPERATIONS[CHECKSUM]);
}

void TFrame::verifyDevice()
{
    runOperation(*this, OPERATIONS[VERIFY]);
}
