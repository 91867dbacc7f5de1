// The main screen's contents and the status line.
#include "app/display.h"

#include <strings.h>

#include "app/frame.h"
#include "app/globals.h"
#include "app/logo.h"
#include "app/profile.h"
#include "app/textutil.h"
#include "platform/dialog.h"
#include "platform/gadgets.h"
#include "resources/ids.h"

namespace {

constexpr int MSG_FAMILY_CPLD = 1052;
constexpr int MSG_RESET_POLARITY = 3007;
constexpr int MSG_DEVICE_SECURED = 3008;
constexpr int MSG_POLARITY_HIGH = 3071;
constexpr int MSG_POLARITY_LOW = 3072;
constexpr int MSG_YES = 3073;
constexpr int MSG_NO = 3074;
constexpr int MSG_SECURE_WRITE = 3075;
constexpr int MSG_SECURE_READ = 3076;
constexpr int MSG_SECURE_READ_WRITE = 3077;
constexpr int MSG_ON = 3087;
constexpr int MSG_HANDLER_MODE = 3100;
constexpr int MSG_SECURED = 3800;

// The security options of the CPLD family, as the programmer's command bytes.
constexpr short SECURE_WRITE = 0x59;
constexpr short SECURE_READ = 0x5A;
constexpr short SECURE_READ_WRITE = 0x5B;

const char BLANK[] = " ";
const char COLON[] = ":";

class FieldWriter {
public:
    FieldWriter(DeviceAreaField (&out)[DEVICE_AREA_FIELDS], MsgSource msg) : out_(out), msg_(msg) {}

    void text(int id, const char* value)
    {
        if (n_ >= DEVICE_AREA_FIELDS)
            return;
        out_[n_].id = id;
        copyText(out_[n_].text, value);
        ++n_;
    }
    // Each message is copied at once, before the next one is fetched into the shared buffer.
    void message(int id, int msgId) { text(id, msg_(msgId)); }
    void number(int id, long value)
    {
        char buf[24];
        formatText(buf, "%ld", value);
        text(id, buf);
    }
    int count() const { return n_; }

private:
    DeviceAreaField (&out_)[DEVICE_AREA_FIELDS];
    MsgSource msg_;
    int n_ = 0;
};

int cpldSecureText(short option)
{
    switch (option) {
    case 0: return MSG_NO;
    case SECURE_WRITE: return MSG_SECURE_WRITE;
    case SECURE_READ: return MSG_SECURE_READ;
    case SECURE_READ_WRITE: return MSG_SECURE_READ_WRITE;
    // Any other value (0x40 belongs to the EPLD family) still means the device gets secured.
    default: return MSG_YES;
    }
}

}  // namespace

int deviceAreaFields(const DeviceAreaState& state, MsgSource msg, DeviceAreaField (&out)[DEVICE_AREA_FIELDS])
{
    const Profile& job = *state.job;
    FieldWriter w(out, msg);

    w.text(IDC_MAIN_DEVICE, job.device);
    w.text(IDC_MAIN_DESIGNFILE, job.designFile);
    w.number(IDC_MAIN_PASS, job.passCount);
    w.number(IDC_MAIN_FAIL, job.failCount);

    const bool noFamily = job.family[0] == '\0';
    if (noFamily || (job.isPld == 0 && job.resetPolarity != 0 && job.resetPolarity != 1)) {
        w.text(IDC_MAIN_OPTIONLABEL, BLANK);
        w.text(IDC_MAIN_OPTION, BLANK);
        w.text(IDC_MAIN_OPTIONCOLON, BLANK);
    } else if (job.isPld != 0) {
        char cpld[MSG_TEXT_SIZE];
        copyText(cpld, msg(MSG_FAMILY_CPLD));
        const char* family = state.deviceFamily ? state.deviceFamily : "";
        if (strcasecmp(family, cpld) == 0) {
            w.message(IDC_MAIN_OPTIONLABEL, MSG_SECURED);
            w.message(IDC_MAIN_OPTION, cpldSecureText(job.secureOption));
        } else {
            w.message(IDC_MAIN_OPTIONLABEL, MSG_DEVICE_SECURED);
            w.message(IDC_MAIN_OPTION, job.secureOption == 0 ? MSG_NO : MSG_YES);
        }
        w.text(IDC_MAIN_OPTIONCOLON, COLON);
    } else {
        w.message(IDC_MAIN_OPTIONLABEL, MSG_RESET_POLARITY);
        w.message(IDC_MAIN_OPTION, job.resetPolarity == 0 ? MSG_POLARITY_LOW : MSG_POLARITY_HIGH);
        w.text(IDC_MAIN_OPTIONCOLON, COLON);
    }

    w.text(IDC_MAIN_ALGOVERSION, state.algoVersion ? state.algoVersion : "");
    w.text(IDC_MAIN_ADAPTER, state.adapterName ? state.adapterName : "");
    w.text(IDC_MAIN_FILECHECKSUM, noFamily ? BLANK : job.fileChecksum);
    w.text(IDC_MAIN_DEVICECHECKSUM, noFamily ? BLANK : job.devChecksum);

    if (state.handlerMode == 1) {
        w.message(IDC_MAIN_HANDLERLABEL, MSG_HANDLER_MODE);
        w.message(IDC_MAIN_HANDLER, MSG_ON);
        w.text(IDC_MAIN_HANDLERCOLON, COLON);
    } else {
        w.text(IDC_MAIN_HANDLERLABEL, BLANK);
        w.text(IDC_MAIN_HANDLER, BLANK);
        w.text(IDC_MAIN_HANDLERCOLON, BLANK);
    }
    return w.count();
}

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
