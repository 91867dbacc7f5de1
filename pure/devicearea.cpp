// What the main screen's value fields show, as a table of field texts.
#include "pure/devicearea.h"

#include <strings.h>

#include "pure/profile.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "resources/msgids.h"

namespace {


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
