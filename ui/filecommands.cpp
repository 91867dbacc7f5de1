// The handlers of Program and of the three file commands: the common shape, then the worker.
#include "app/frame.h"
#include "app/msgids.h"
#include "resources/ids.h"
#include "ui/commands.h"

namespace {

// All four have a control-bar button and refuse to run while an operation holds the gauge.
constexpr CommandShape PROGRAM_SHAPE{true, true, 15};

}  // namespace

void TFrame::CmOptionsProgram()
{
    runDeviceCommand(*this, PROGRAM_SHAPE, CM_OPTIONSPROGRAM, MSG_OPERATION_PROGRAM, &TFrame::programDevice);
}
