// Programming a quantity of devices: the quantity, the design download and the options first,
// then one device after another in the same socket (or part after part from the part handler):
// blank check with its erase offer or continue/retry/cancel choice, the family's command sequence,
// the counts and the bins. One 120-second Timer covers each device; the prompts pause it.
#include <cstring>

#include "app/frame.h"
#include "app/messages.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "app/timer.h"
#include "engine/operations.h"
#include "pure/oprules.h"
#include "pure/programrules.h"
#include "pure/protocol.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "resources/ids.h"
#include "pure/filerules.h"
#include "ui/progdialogs.h"

namespace {

constexpr double DEVICE_TIME_LIMIT = 120.0;
constexpr int QUANTITY_TEXT_SIZE = 6;  // five digits and the terminating zero
constexpr int CHOICE_SECURE_ONLY = IDOK;
constexpr int CHOICE_CANCEL = IDCANCEL;

// What the blank check leaves for the device.
enum class Outcome { Program, Done };

struct Run {
    TFrame& f;
    int choice = OPTION_PROGRAM_AND_SECURE;
    bool nonBlankCancel = false;  // Cancel in the non-blank question: no "Operation Aborted"
    uint8_t buffer[RESULT_BYTES_SIZE] = {};

    bool aborting() const { return f.abortFlag != 0; }

    void fail()
    {
        ++profile.failCount;
        f.sendFailHandler();
    }

    // The exchange that starts a device: gauge, a fresh Timer, 'B' and its result.
    short blankExchange()
    {
        f.openScale(OPERATION_GAUGE_STEPS);
        f.timer->startTimer(DEVICE_TIME_LIMIT);
        return commandExchange(f, CMD_BLANK_CHECK);
    }

    void closeExchange()
    {
        f.closeScale(0);
        f.timer->endTimer();
    }

    Outcome blankCheckByHand()
    {
        for (;;) {
            short result = blankExchange();
            if (f.preProcessResult(result) == 0) {
                closeExchange();
                if (aborting())
                    return Outcome::Program;  // the device ends with nothing counted
                continue;
            }
            if (aborting())
                return Outcome::Program;
            const bool pld = profile.isPld == 1;
            if (result == RESULT_NOT_BLANK && pld && f.eraseDialog(TFrame::getMsg(MSG_DEVICE_NOT_BLANK)) == IDOK)
                result = f.eraseDevice();
            if (result == 0)
                return Outcome::Program;
            f.errorHandler(result, OP_BLANK_CHECK, buffer);
            if (pld) {
                ++profile.failCount;
                return Outcome::Done;
            }
            const int answer = f.displayOptions();
            if (answer == IDOK)
                return Outcome::Program;
            if (answer == IDCANCEL) {
                nonBlankCancel = true;
                f.abortFlag = 1;
                ++profile.failCount;
                return Outcome::Done;
            }
            // Retry closes the gauge and starts the check afresh; an answer the question does not
            // know checks again inside the open gauge and Timer.
            if (answer == OPTIONS_EXTRA_BUTTON)
                closeExchange();
        }
    }

    Outcome blankCheckInHandler()
    {
        const short result = blankExchange();
        if (aborting())
            return Outcome::Program;
        if (result != 0) {
            f.errorHandler(result, OP_BLANK_CHECK, buffer);
            fail();
            return Outcome::Done;
        }
        return Outcome::Program;
    }

    // 'E' or 'R' before programming: one reply byte, not examined.
    void prepare(const programrules::DeviceSteps& steps)
    {
        if (steps.beforeProgram == 0)
            return;
        f.txChar(steps.beforeProgram);
        f.waitForByte();
        f.rxChar();
        if (steps.clearsChecksum) {
            copyText(profile.devChecksum, "");
            f.drawDeviceArea();
        }
    }

    // A result after which the device is done: true when it failed (counted and binned) or an abort
    // came (nothing counted).
    bool failed(short result, short kind)
    {
        if (aborting())
            return true;
        if (result == 0)
            return false;
        f.errorHandler(result, kind, buffer);
        fail();
        return true;
    }

    void programOne()
    {
        const programrules::DeviceSteps steps = programrules::deviceSteps(
            filerules::familyKind(profile.isPld, TFrame::getDeviceFamily(profile.device)), profile.resetPolarity,
            profile.secureOption);
        prepare(steps);
        if (aborting())
            return;

        short result = commandExchange(f, CMD_PROGRAM);
        readPayload(f, buffer, 2);
        if (failed(result, OP_PROGRAM))
            return;

        if (steps.verify) {
            result = commandExchange(f, CMD_VERIFY);
            readPayload(f, buffer, RESULT_BYTES_SIZE);
            if (failed(result, OP_VERIFY))
                return;
            if (polarityCheck(false, profile.resetPolarity, buffer[6]) == PolarityCheck::Mismatch) {
                fail();
                f.errorHandler(RESULT_POLARITY_MISMATCH, OP_VERIFY, buffer);
                return;
            }
        }

        result = commandExchange(f, CMD_DEVICE_CHECKSUM);
        uint8_t sum[2] = {};
        readPayload(f, sum, 2);
        if (failed(result, OP_CHECKSUM))
            return;
        checksumText(profile.devChecksum, sum[0], sum[1]);
        if (steps.secureAfter != 0) {
            f.secureDevice(1, steps.secureAfter);
        } else {
            ++profile.passCount;
            f.sendPassHandler();
        }
    }

    // One device from the prompt (or handler) to the redraw; false when the run is to stop.
    bool device()
    {
        if (f.handlerMode == 1)
            f.findHandler();
        else
            f.insertPrompt(profile.quantity, profile.passCount + 1);
        if (aborting())
            return false;
        std::memset(buffer, 0, sizeof buffer);

        if (choice == CHOICE_SECURE_ONLY) {
            f.secureDevice(0, profile.secureOption);
        } else {
            const Outcome outcome = f.handlerMode == 1 ? blankCheckInHandler() : blankCheckByHand();
            if (!aborting() && outcome == Outcome::Program)
                programOne();
            f.closeScale(aborting() ? 0 : 1);
            f.timer->endTimer();
        }
        f.drawDeviceArea();
        return !aborting();
    }
};

// The quantity field of the main screen: its text, at most five characters.
void readQuantityField(TFrame& f, char (&text)[QUANTITY_TEXT_SIZE])
{
    text[0] = '\0';
    if (auto* screen = dynamic_cast<TDialog*>(f.GetClientWindow()))
        screen->GetDlgItemText(IDC_MAIN_QUANTITY, text, QUANTITY_TEXT_SIZE);
}

void focusQuantityField(TFrame& f)
{
    if (auto* screen = dynamic_cast<TDialog*>(f.GetClientWindow()))
        if (TWindow* field = screen->GetDlgItem(IDC_MAIN_QUANTITY))
            field->SetFocus();
}

}  // namespace

void TFrame::programDevice()
{
    char text[QUANTITY_TEXT_SIZE];
    readQuantityField(*this, text);
    const long quantity = programrules::quantityValue(text);
    if (!programrules::quantityValid(quantity)) {
        warnMessage(MSG_INVALID_QUANTITY);
        focusQuantityField(*this);
        return;
    }
    profile.quantity = quantity;

    Run run{*this};
    if (connectTest(1) == 1) {
        profile.passCount = 0;
        profile.failCount = 0;
        drawDeviceArea();
        abortFlag = 0;
        if (prepareDesign(*this) == DesignStep::Run) {
            run.choice = profile.promptAtProgramming == 1 ? programOptions(*this) : OPTION_PROGRAM_AND_SECURE;
            if (run.choice != CHOICE_CANCEL) {
                drawDeviceArea();
                bool complete = false;
                while (!complete && run.device())
                    complete = programrules::runComplete(profile.quantity, profile.passCount);
                if (complete && !run.aborting() && profile.quantity > 1)
                    messagePrompt(getMsg(MSG_QUANTITY_REACHED), 0, KIND_INFORMATION);
            }
        }
        abortPath(*this, !run.nonBlankCancel);
    }
    operationCleanUp(*this);
}

void TFrame::insertPrompt(long quantity, long deviceNumber)
{
    if (abortFlag != 0)
        return;
    flushLinkQueues(*this);
    if (quantity < 2)
        return;
    char text[MSG_TEXT_SIZE];
    formatText(text, getMsg(MSG_INSERT_DEVICE), deviceNumber, quantity);
    messagePrompt(text, 1, KIND_INFORMATION);
}
