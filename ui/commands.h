// The common shape of the frame's command handlers: the steps every handler runs before its worker.
#pragma once

class TFrame;

// What a handler does before its worker runs.
struct CommandShape {
    bool removesToolTip;  // the commands with a control-bar button, and Device Information
    bool busyBeeps;       // while busyFlag is set: beep, nothing else
    long helpContext;     // in help mode: this help topic instead of the worker; NO_HELP_TEST for none
};
constexpr long NO_HELP_TEST = -1;

// Runs the tool-tip, busy and help steps of a handler in that order. True when the worker is to run.
bool commandMayRun(TFrame& frame, const CommandShape& shape);

// The six device operations: the shape's steps, the operation name (message nameId), the worker,
// and the command id as the last device command whatever the worker's outcome.
void runDeviceCommand(TFrame& frame, const CommandShape& shape, int commandId, int nameId, void (TFrame::*worker)());
