// sorvikw: the programmer application's window with its menu, control bar and status bar, running
// until File > Exit. A stand-in shell until the application object takes over this entry.
#include <QWidget>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/gadgets.h"
#include "platform/resource.h"
#include "resources/ids.h"
#include "resources/modules.h"

#include <string>

namespace {

constexpr int kCaptionText = 3000;
constexpr int kSeparatorWidth = 6;
constexpr int kGadgetFontPoints = 10;

// The control bar, left to right; 0 is a separator.
constexpr int kControlBar[] = {
    CM_FILESELECTDEVICE, 0, 0, 0, CM_FILEDESIGNFILE, CM_FILEPROFILELOAD, CM_FILECREATEFILE, CM_OPTIONSAPPEND, 0, 0, 0,
    CM_OPTIONSPROGRAM, CM_OPTIONSVERIFY, CM_OPTIONSLOAD, CM_OPTIONSBLANK, CM_OPTIONSCHECKSUM, CM_OPTIONSSIGNATURE, 0,
    0, 0, CM_ABORTOPERATION,
};

std::string text(int id)
{
    const std::string* s = platform::res::module().string(id);
    return s ? *s : std::string();
}

class TShellFrame : public TDecoratedFrame {
public:
    explicit TShellFrame(TWindow* client) : TDecoratedFrame(nullptr, nullptr, client, true) {}

    // The status line shows the text of the command under the pointer or the keyboard.
    void EvMenuSelect(UINT id, UINT flags, HMENU)
    {
        if (!statusBar)
            return;
        if (flags == 0xFFFF)
            statusBar->SetHintText("");
        else if (!(flags & MF_POPUP))
            statusBar->SetHintText(text(static_cast<int>(id)).c_str());
    }
    void CmQuit() { PostQuitMessage(0); }

    TStatusBar* statusBar = nullptr;

    DECLARE_RESPONSE_TABLE(TShellFrame);
};

DEFINE_RESPONSE_TABLE1(TShellFrame, TDecoratedFrame)
    EV_WM_MENUSELECT,
    EV_COMMAND(CM_QUIT, CmQuit),
END_RESPONSE_TABLE;

class TShellApp : public TApplication {
public:
    void InitMainWindow() override
    {
        EnableCtl3d(true);
        auto* mainScreen = new TDialog(nullptr, "MAIN_SCREEN");
        auto* frame = new TShellFrame(mainScreen);
        frame->Attr.X = 0;
        frame->Attr.Y = 0;

        frame->statusBar = new TStatusBar(frame, TGadget::Recessed, 0, new TGadgetWindowFont(kGadgetFontPoints));
        auto* controlBar =
            new TControlBar(frame, TGadgetWindow::Horizontal, new TGadgetWindowFont(kGadgetFontPoints));
        for (int id : kControlBar) {
            if (id == 0)
                controlBar->Insert(*new TSeparatorGadget(kSeparatorWidth));
            else
                controlBar->Insert(*new TButtonGadget(id, id, TButtonGadget::Command, false));
        }
        frame->Insert(*controlBar, TDecoratedFrame::Top);
        frame->Insert(*frame->statusBar, TDecoratedFrame::Bottom);

        SetMainWindow(frame);
        frame->AssignMenu("COMMANDS");
        frame->LoadAcceleratorTable(IDA_COMMANDS);
        frame->SetIcon(this, "DOVREL_ICON");
        frame->SetCaption(text(kCaptionText).c_str());
    }
};

int shellMain(int, char**)
{
    TShellApp app;
    return app.Run();
}

}  // namespace

int main(int argc, char** argv)
{
    platform::res::setModule(&sorvikwResources());
    return platform::runProgram(argc, argv, shellMain);
}
