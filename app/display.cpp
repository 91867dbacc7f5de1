// The main screen's contents and the status line.
#include "pure/devicearea.h"

#include "app/frame.h"
#include "app/globals.h"
#include "app/logo.h"
#include "app/mainwindow.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/dialog.h"
#include "platform/gadgets.h"
#include "resources/ids.h"

// ---- TFrame members of the main screen ----

void TFrame::drawDeviceArea()
{
    DeviceAreaState state{&profile, getDeviceFamily(profile.device), algoVersion, adapterName, handlerMode};
    DeviceAreaField fields[DEVICE_AREA_FIELDS];
    int n = deviceAreaFields(state, loadMsg, fields);
    // Before the windows exist there is nothing to write into; that is no error.
    auto* screen = dynamic_cast<TDialog*>(GetClientWindow());
    if (!screen)
        return;
    for (int i = 0; i < n; ++i)
        screen->SetDlgItemText(fields[i].id, fields[i].text);
}

void TFrame::drawQuantity()
{
    // Before the windows exist there is nothing to write into.
    if (auto* screen = dynamic_cast<TMainWindow*>(GetClientWindow()))
        screen->showQuantity(profile.quantity);
}

void TFrame::displayStatus(const char* text)
{
    if (!text)
        text = "";
    if (logoShown == 1) {
        if (logoWindow)
            logoWindow->SetCaption(text);
    } else if (statusBar) {
        statusBar->SetHintText(text);
        statusBar->UpdateWindow();
    }
    if (inMenuSelect != 1) {
        formatText(traceBuf, "  STATUSLINE -> %s", text);
        dprint(traceBuf);
    }
}

void TFrame::resetMenu()
{
    profile.device[0] = '\0';
    profile.family[0] = '\0';
    profile.designFile[0] = '\0';
    profile.devChecksum[0] = '\0';
    profile.fileChecksum[0] = '\0';
    algoVersion[0] = '\0';
    profile.passCount = 0;
    profile.failCount = 0;
    drawDeviceArea();
}
