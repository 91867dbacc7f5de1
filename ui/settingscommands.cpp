// The handlers of the settings and profile commands: Communications, Save Settings and the three
// profile commands. Each runs the common handler shape, then its worker.
#include "app/frame.h"
#include "ui/commands.h"

namespace {

constexpr CommandShape COMMUNICATIONS_SHAPE{false, true, 3};
// Save Settings has no busy test: while an operation runs, the file is written without a gauge.
constexpr CommandShape SAVE_SETTINGS_SHAPE{false, false, 18};
// Profile > Load has a control-bar button; Create and Delete are menu items only.
constexpr CommandShape PROFILE_LOAD_SHAPE{true, true, 14};
constexpr CommandShape PROFILE_SHAPE{false, true, 14};

}  // namespace

void TFrame::CmOptionsCommunications()
{
    if (!commandMayRun(*this, COMMUNICATIONS_SHAPE))
        return;
    commSetupDialog(1);
}

void TFrame::CmOptionsSaveSettings()
{
    if (!commandMayRun(*this, SAVE_SETTINGS_SHAPE))
        return;
    writeIniFile("SORVIK.INI");
}

void TFrame::CmFileProfileLoad()
{
    if (!commandMayRun(*this, PROFILE_LOAD_SHAPE))
        return;
    loadProfile();
}

void TFrame::CmFileProfileCreate()
{
    if (!commandMayRun(*this, PROFILE_SHAPE))
        return;
    createProfile();
}

void TFrame::CmFileProfileDelete()
{
    if (!commandMayRun(*this, PROFILE_SHAPE))
        return;
    deleteProfile();
}
