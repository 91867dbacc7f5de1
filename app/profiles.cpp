// Profile files: one job set-up (family, device, design file, the family's option) in a file the
// operator names. Creating one never changes the job; loading one sets the programmer up with it.
// The text is profilefile's; here are the dialogs, the file, the gauge and the downloads.
//
// A profile is outside input. What it names is checked before anything of it is taken, so a bad
// file never leaves half a job behind: a device the database does not hold gives "Invalid Part
// Number Specified", a file too short for its family or a value too long for its field "Invalid
// File Format", and in both cases the job and the programmer stay as they were. A design file that
// does not suit the family is not sent ("Invalid File Format"); one that is missing fails its
// download with the download's own message. Either way the device and option are loaded and no
// design file is in the job.
#include "app/frame.h"

#include "app/globals.h"
#include "app/msgids.h"
#include "app/replacefile.h"
#include "pure/textutil.h"
#include "pure/formats.h"
#include "pure/profilefile.h"
#include "pure/filerules.h"
#include "ui/profiledialogs.h"
#include "ui/progdialogs.h"

#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PROFILE_FILTER_INDEX = 1;       // "Project files (*.pro)"
constexpr int PROFILE_FILTER_KIND = 2;
constexpr long PROFILE_STEP_MS = 200;
constexpr unsigned long PROFILE_STEPS = 5;
constexpr char PROFILE_EXTENSION[] = ".PRO";

// The option words, kept out of getMsg's shared buffer.
struct WordTexts {
    std::string text[5];
    WordTexts()
    {
        for (int i = 0; i < 5; ++i)
            text[i] = TFrame::getMsg(MSG_YES + i);
    }
    profilefile::Words words() const { return {text[0], text[1], text[2], text[3], text[4]}; }
};

std::string inProfileDir(const TFrame& frame, const char* name) { return std::string(frame.profileDir) + "/" + name; }

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The profile dialogs start in the program directory; the job's directory comes back after.
class InProgramDir {
public:
    explicit InProgramDir(const TFrame& frame)
    {
        copyText(kept_, profile.curDir);
        copyText(profile.curDir, frame.appDir);
    }
    ~InProgramDir() { copyText(profile.curDir, kept_); }
    // The directory the job's comes back as instead of the one it had.
    void comeBackAs(const char* dir) { copyText(kept_, dir); }
    InProgramDir(const InProgramDir&) = delete;
    InProgramDir& operator=(const InProgramDir&) = delete;

private:
    char kept_[sizeof profile.curDir];
};

// The name a profile is saved under: ".PRO" behind a name without a dot. False when that would not
// fit the name's field (the file is never written under a cut name).
bool withProfileExtension(char (&name)[20])
{
    if (std::strchr(name, '.') != nullptr)
        return true;
    char withExtension[sizeof name];
    copyText(withExtension, name);
    if (!appendText(withExtension, PROFILE_EXTENSION))
        return false;
    copyText(name, withExtension);
    return true;
}

bool isCpld(const char* device)
{
    return filerules::familyKind(1, TFrame::getDeviceFamily(device)) == filerules::FamilyKind::Cpld;
}

}  // namespace

void TFrame::createProfile()
{
    const Profile saved = profile;
    for (;;) {
        if (selectDevice(1) != IDOK)
            break;
        if (profileOptions() != IDOK)
            break;
        if (isCpld(profile.device) && profile.secureOption != profilefile::SECURE_NONE)
            if (runOptionDialog(*this, new TSecureVeskDialog(this, "SECURE_VESK_DIALOG")) != IDOK)
                break;
        if (openFile(1) != IDOK)
            break;
        copyText(profile.designDir, profile.curDir);
        if (saveProfile() != SAVE_PROFILE_CHANGE)
            break;
    }
    profile = saved;
    drawDeviceArea();
}

short TFrame::saveProfile()
{
    InProgramDir inProgramDir(*this);
    auto* dialog = new TSaveSettingsDialog(this, "SAVE_PROFILE_DIALOG");
    short result = static_cast<short>(dialog->Execute());
    dialog->Destroy(IDCANCEL);
    delete dialog;
    if (result == IDOK) {
        for (;;) {
            if (selectFile(profileName, MSG_TITLE_SAVE_PROFILE, PROFILE_FILTER_INDEX, PROFILE_FILTER_KIND, 0) != IDOK) {
                result = IDCANCEL;
                break;
            }
            copyText(profileDir, profile.curDir);
            // As for a name too long for its field in the dialog itself: ask again.
            if (!withProfileExtension(profileName)) {
                warnMessage(MSG_INVALID_FORMAT);
                continue;
            }
            if (exists(inProfileDir(*this, profileName))) {
                beep();
                if (msgBox(getMsg(MSG_OVERWRITE_FILE)) != IDOK)
                    continue;
            }
            if (writeProfile(profileName) == 0)
                warnMessage(MSG_FILE_OPEN);
            break;
        }
    }
    UpdateWindow();
    return result;
}

short TFrame::writeProfile(const char* name)
{
    TReplaceFile file;
    if (!file.open(inProfileDir(*this, name)))
        return 0;

    std::string comments[8];
    for (int i = 0; i < 8; ++i)
        comments[i] = getMsg(MSG_PROFILE_COMMENT + i);
    profilefile::Comments lines;
    for (int i = 0; i < 8; ++i)
        lines.line[i] = comments[i];
    const WordTexts words;
    profilefile::Job job{profile.family, profile.device, profile.designDir, profile.designFile, true, {}};
    job.optionWord = profile.isPld ? profilefile::securityWord(getDeviceFamily(profile.device), profile.secureOption,
                                                               words.words())
                                   : profilefile::polarityWord(profile.resetPolarity, words.words());
    const profilefile::Parts parts = profilefile::compose(job, profile.isPld, lines);

    openScale(PROFILE_STEPS);
    for (const std::string& part : parts.part) {
        file.write(part);
        displayScale();
        delayMS(PROFILE_STEP_MS);
    }
    displayScale();
    delayMS(PROFILE_STEP_MS);
    closeScale(0);
    return file.commit() ? 1 : 0;
}

short TFrame::readProfile(const char* name)
{
    std::string raw;
    if (!formats::readFile(inProfileDir(*this, name), raw))
        return 0;
    const profilefile::ReadResult r = profilefile::parse(raw);
    if (r.status != profilefile::ReadStatus::Ok) {
        warnMessage(MSG_INVALID_FORMAT);
        return PROFILE_REFUSED;
    }
    const char* deviceFamily = getDeviceFamily(r.job.device.c_str());
    if (r.job.device.empty() || deviceFamily[0] == '\0') {
        warnMessage(MSG_INVALID_PART);
        return PROFILE_REFUSED;
    }
    const std::string family = deviceFamily;  // getDeviceFamily's text may not outlive the next lookup

    copyText(profile.family, r.job.family.c_str());
    profile.isPld = r.isPld;
    profile.promptAtProgramming = 0;
    copyText(profile.device, r.job.device.c_str());
    if (r.job.hasDesignDir) {
        copyText(profile.designDir, r.job.designDir.c_str());
        copyText(profile.designFile, r.job.designFile.c_str());
    } else {
        profile.designFile[0] = '\0';
    }
    const WordTexts words;
    if (profile.isPld)
        profile.secureOption = profilefile::securityValue(family, r.job.optionWord, profile.secureOption, words.words());
    else
        profile.resetPolarity = profilefile::polarityValue(r.job.optionWord, words.words());
    drawDeviceArea();
    return 1;
}

void TFrame::loadProfile()
{
    InProgramDir inProgramDir(*this);
    if (selectFile(profileName, MSG_TITLE_SELECT_PROFILE, PROFILE_FILTER_INDEX, PROFILE_FILTER_KIND, 0) != IDOK)
        return;
    copyText(profileDir, profile.curDir);
    const short read = readProfile(profileName);
    if (read == 0)
        warnMessage(MSG_FILE_OPEN);
    if (read != 1)
        return;

    // The configuration download resets the option and the design file; the profile's come back.
    const Profile wanted = profile;
    const short configured = downloadGATRAandAlgo(profile.device);
    profile.promptAtProgramming = wanted.promptAtProgramming;
    profile.isPld = wanted.isPld;
    profile.resetPolarity = wanted.resetPolarity;
    profile.secureOption = wanted.secureOption;
    // Nothing is in programmer RAM after a failed set-up, so no design file is named either.
    copyText(profile.designFile, configured == 1 ? wanted.designFile : "");

    if (configured == 1 && profile.designFile[0] != '\0') {
        const std::string path = filerules::joinPath(profile.designDir, profile.designFile);
        const filerules::FamilyKind kind = filerules::familyKind(profile.isPld, getDeviceFamily(profile.device));
        if (!filerules::formatFitsFamily(getFileFormat(path.c_str()), kind)) {
            warnMessage(MSG_INVALID_FORMAT);
            profile.designFile[0] = '\0';
        } else if (binaryDownload(path.c_str(), 1, 0) == 1) {
            imageChecksum();
            // A reload of the set-up (after a reset or a new link) reads the design file from the
            // job's directory: it is to find the file that is in programmer RAM.
            inProgramDir.comeBackAs(profile.designDir);
        } else {
            profile.designFile[0] = '\0';
        }
    }
    drawDeviceArea();
}

void TFrame::deleteProfile()
{
    InProgramDir inProgramDir(*this);
    if (selectFile(profileName, MSG_TITLE_SELECT_PROFILE, PROFILE_FILTER_INDEX, PROFILE_FILTER_KIND, 0) != IDOK)
        return;
    copyText(profileDir, profile.curDir);
    char question[128];
    formatText(question, getMsg(MSG_DELETE_QUESTION), profileName);
    if (msgBox(question) == IDOK)
        ::unlink(inProfileDir(*this, profileName).c_str());
}
