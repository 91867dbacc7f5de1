// The handlers of Program and of the three file commands: the common shape, then the worker.
#include "app/frame.h"
#include "app/msgids.h"
#include "resources/ids.h"
#include "ui/commands.h"

namespace {

// All four have a control-bar button and refuse to run while an operation holds the gauge.
constexpr CommandShape OPEN_FILE_SHAPE{true, true, 9};
constexpr CommandShape SAVE_RAM_SHAPE{true, true, 6};
constexpr CommandShape APPEND_SHAPE{true, true, 1};
constexpr CommandShape PROGRAM_SHAPE{true, true, 15};

}  // namespace

void TFrame::CmFileDesignFile()
{
    if (commandMayRun(*this, OPEN_FILE_SHAPE))
        openFile(0);
}

void TFrame::CmFileCreateFile()
{
    if (commandMayRun(*this, SAVE_RAM_SHAPE))
        createAFile();
}

void TFrame::CmOptionsAppend()
{
    if (commandMayRun(*this, APPEND_SHAPE))
        appendData();
}

void TFrame::CmOptionsProgram()
{
    runDeviceCommand(*this, PROGRAM_SHAPE, CM_OPTIONSPROGRAM, MSG_OPERATION_PROGRAM, &TFrame::programDevice);
}
