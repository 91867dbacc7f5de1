#include "app/mainwindow.h"

#include "app/frame.h"
#include "app/globals.h"
#include "app/messages.h"
#include "pure/textutil.h"
#include "platform/application.h"
#include "platform/gadgets.h"
#include "resources/ids.h"

namespace {

// The labels and the message each one shows.
struct LabelText {
    int id;
    int msgId;
};
constexpr LabelText LABELS[] = {
    {IDC_MAIN_DEVICELABEL, 3001},         {IDC_MAIN_DESIGNFILELABEL, 3002},
    {IDC_MAIN_QUANTITYLABEL, 3003},       {IDC_MAIN_PASSLABEL, 3004},
    {IDC_MAIN_FAILLABEL, 3005},           {IDC_MAIN_ALGOVERSIONLABEL, 3028},
    {IDC_MAIN_ADAPTERLABEL, 3029},        {IDC_MAIN_FILECHECKSUMLABEL, 3010},
    {IDC_MAIN_DEVICECHECKSUMLABEL, 3006},
};

// Fields that start empty: every value field, the two family-dependent labels and both colons.
constexpr int EMPTY_FIELDS[] = {
    IDC_MAIN_DEVICE,       IDC_MAIN_DESIGNFILE,   IDC_MAIN_PASS,          IDC_MAIN_FAIL,
    IDC_MAIN_OPTIONLABEL,  IDC_MAIN_OPTION,       IDC_MAIN_OPTIONCOLON,   IDC_MAIN_ALGOVERSION,
    IDC_MAIN_ADAPTER,      IDC_MAIN_FILECHECKSUM, IDC_MAIN_DEVICECHECKSUM, IDC_MAIN_HANDLERLABEL,
    IDC_MAIN_HANDLER,      IDC_MAIN_HANDLERCOLON,
};

// What the quantity edit shows until the first idle moment writes the quantity.
constexpr const char QUANTITY_PLACEHOLDER[] = "00000";

constexpr int CONTROL_COUNT = 22;

// The frame, reached through the application object (the main screen is its client).
TFrame* appFrame(TWindow* self)
{
    TApplication* app = GetApplicationObject();
    if (app) {
        if (auto* frame = dynamic_cast<TFrame*>(app->GetMainWindow()))
            return frame;
    }
    for (TWindow* w = self ? self->GetParent() : nullptr; w; w = w->GetParent()) {
        if (auto* frame = dynamic_cast<TFrame*>(w))
            return frame;
    }
    return nullptr;
}

void traceStack()
{
    // The figure is not measured here: 0, as the trace format allows.
    formatText(traceBuf, "  stackAvail=%d", 0);
    dprint(traceBuf);
}

}  // namespace

// ---- TQuantityEdit ----

// The edit handles no message itself: an empty table, then the edit's.
bool TQuantityEdit::Find(TEventInfo& info)
{
    return platform::findInTable(ResponseTableOf(), *this, info) || TEdit::Find(info);
}

const platform::ResponseTable& TQuantityEdit::ResponseTableOf()
{
    static const platform::ResponseTable table{};
    return table;
}

TQuantityEdit::TQuantityEdit(TWindow* parent, int resourceId, unsigned textLen) : TEdit(parent, resourceId, textLen)
{
}

TQuantityEdit::~TQuantityEdit() = default;

bool TQuantityEdit::PreProcessMsg(MSG& msg)
{
    TEdit::PreProcessMsg(msg);
    TFrame* frame = appFrame(this);
    return frame ? frame->PreProcessMsg(msg) : false;
}

// ---- TMainWindow ----

DEFINE_RESPONSE_TABLE1(TMainWindow, TDialog)
EV_COMMAND(IDOK, CmOk),
EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TMainWindow::TMainWindow(TWindow* parent, const char* resName) : TDialog(parent, resName)
{
    dprint(" Start - Building TMainWindow");
    traceStack();
    quantityEdit = new TQuantityEdit(this, IDC_MAIN_QUANTITY, QUANTITY_TEXT_LEN);
    deviceLabel = new TStatic(this, IDC_MAIN_DEVICELABEL);
    deviceText = new TStatic(this, IDC_MAIN_DEVICE);
    designFileLabel = new TStatic(this, IDC_MAIN_DESIGNFILELABEL);
    designFileText = new TStatic(this, IDC_MAIN_DESIGNFILE);
    quantityLabel = new TStatic(this, IDC_MAIN_QUANTITYLABEL);
    passLabel = new TStatic(this, IDC_MAIN_PASSLABEL);
    passText = new TStatic(this, IDC_MAIN_PASS);
    failLabel = new TStatic(this, IDC_MAIN_FAILLABEL);
    failText = new TStatic(this, IDC_MAIN_FAIL);
    optionLabel = new TStatic(this, IDC_MAIN_OPTIONLABEL);
    optionText = new TStatic(this, IDC_MAIN_OPTION);
    algoVersionLabel = new TStatic(this, IDC_MAIN_ALGOVERSIONLABEL);
    algoVersionText = new TStatic(this, IDC_MAIN_ALGOVERSION);
    adapterLabel = new TStatic(this, IDC_MAIN_ADAPTERLABEL);
    adapterText = new TStatic(this, IDC_MAIN_ADAPTER);
    fileChecksumLabel = new TStatic(this, IDC_MAIN_FILECHECKSUMLABEL);
    fileChecksumText = new TStatic(this, IDC_MAIN_FILECHECKSUM);
    deviceChecksumLabel = new TStatic(this, IDC_MAIN_DEVICECHECKSUMLABEL);
    deviceChecksumText = new TStatic(this, IDC_MAIN_DEVICECHECKSUM);
    handlerLabel = new TStatic(this, IDC_MAIN_HANDLERLABEL);
    handlerText = new TStatic(this, IDC_MAIN_HANDLER);
    traceStack();
    dprint(" End - Building TMainWindow");
}

TMainWindow::~TMainWindow()
{
    dprint(" Start - Deleting TMainWindow");
    for (int i = 0; i < CONTROL_COUNT; ++i)
        delete controlAt(i);
    quantityEdit = nullptr;
    deviceLabel = deviceText = designFileLabel = designFileText = quantityLabel = nullptr;
    passLabel = passText = failLabel = failText = optionLabel = optionText = nullptr;
    algoVersionLabel = algoVersionText = adapterLabel = adapterText = nullptr;
    fileChecksumLabel = fileChecksumText = deviceChecksumLabel = deviceChecksumText = nullptr;
    handlerLabel = handlerText = nullptr;
    dprint(" End - Deleting TMainWindow");
}

TWindow* TMainWindow::controlAt(int index) const
{
    TWindow* const controls[CONTROL_COUNT] = {
        quantityEdit,     deviceLabel,        deviceText,        designFileLabel,     designFileText,
        quantityLabel,    passLabel,          passText,          failLabel,           failText,
        optionLabel,      optionText,         algoVersionLabel,  algoVersionText,     adapterLabel,
        adapterText,      fileChecksumLabel,  fileChecksumText,  deviceChecksumLabel, deviceChecksumText,
        handlerLabel,     handlerText,
    };
    return index >= 0 && index < CONTROL_COUNT ? controls[index] : nullptr;
}

void TMainWindow::SetupWindow()
{
    TDialog::SetupWindow();

    TFrame* frame = appFrame(this);
    if (frame && frame->statusBar) {
        QFont font = frame->statusBar->GetWindowFont();
        for (int i = 0; i < CONTROL_COUNT; ++i) {
            if (TWindow* control = controlAt(i))
                control->SetWindowFont(font, false);
        }
    }

    for (const LabelText& label : LABELS)
        SetDlgItemText(label.id, loadMsg(label.msgId));
    for (int id : EMPTY_FIELDS)
        SetDlgItemText(id, "");
    SetDlgItemText(IDC_MAIN_QUANTITY, QUANTITY_PLACEHOLDER);
}

void TMainWindow::CmOk()
{
}

void TMainWindow::CmCancel()
{
}

void TMainWindow::showQuantity(long quantity)
{
    char text[16];
    formatText(text, "%ld", quantity);
    SetDlgItemText(IDC_MAIN_QUANTITY, text);
}
