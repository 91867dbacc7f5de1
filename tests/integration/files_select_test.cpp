// The design-file dialog through the real frame: where it opens, what it hands back, which files
// each family accepts, device names, Ignore against Esc, and Help with the dialog left open.
#include <QDir>

#include <string>
#include <vector>

#include "support/filedialog_answers.h"
#include "platform/filedialog.h"
#include "platform/winhelp.h"
#include "transfer_fixture.h"
#include "app/msgids.h"
#include "ui/filedialogs.h"

using namespace transfer_test;

namespace {

constexpr int TITLE_OPEN_FILE = 3063;

class FilesSelect : public TransferTest {
public:
    void SetUp() override
    {
        TransferTest::SetUp();
        QDir(QString::fromStdString(bench().dir())).mkdir("designs");
        file("designs/in_sub.mcs", ":00000001FF\r\n");
        for (const char* n : {"top.mcs", "top.rbt", "top.jed", "top.prg", "noext"})
            file(n, "x");
    }
    void TearDown() override
    {
        WinHelp(nullptr, "", HELP_QUIT, 0);
        TransferTest::TearDown();
    }

    // The operator's answer to the next file dialog: types a name (a path, or one relative to where
    // the dialog opened) and presses OK, or presses the second button ("" ) or holds Esc ("<esc>").
    void answer(const std::string& typed)
    {
        bench().op.onDialog("FILEOPENORD").then([this, typed](TDialog& d) {
            auto& f = static_cast<TOpenSaveDialog&>(d);
            openedIn.push_back(QDir::currentPath().toStdString());
            cancelLabels.push_back(f.GetDlgItemTextString(IDCANCEL));
            filters.push_back(f.SelectedFilterText());
            titles.push_back(f.GetCaption());
            testsupport::answerFileDialog(f, typed);
        });
    }

    std::vector<std::string> openedIn, cancelLabels, filters, titles;
};

TEST_F(FilesSelect, OpensWhereTheLastChosenFileLayAndCancelKeepsIt)
{
    const std::string home = QDir(QString::fromStdString(bench().dir())).canonicalPath().toStdString();
    answer("designs/in_sub.mcs");
    answer("");
    answer("");
    EXPECT_EQ(frame->checkFile(profile.designFile, TITLE_OPEN_FILE, 0, 0, 0), IDOK);
    EXPECT_STREQ(profile.designFile, "in_sub.mcs");
    EXPECT_EQ(QDir(profile.curDir).canonicalPath().toStdString(), home + "/designs");
    EXPECT_EQ(frame->checkFile(profile.designFile, TITLE_OPEN_FILE, 0, 0, 0), IDCANCEL);
    EXPECT_EQ(frame->checkFile(profile.designFile, TITLE_OPEN_FILE, 0, 0, 0), IDCANCEL);
    ASSERT_EQ(openedIn.size(), 3u);
    EXPECT_EQ(openedIn[0], home);
    EXPECT_EQ(openedIn[1], home + "/designs");
    EXPECT_EQ(openedIn[2], home + "/designs");
    // Cancel leaves the field as it was; between dialogs the program's directory is current again.
    EXPECT_STREQ(profile.designFile, "in_sub.mcs");
    EXPECT_EQ(QDir::currentPath().toStdString(), home);
    EXPECT_EQ(titles[0], "Open File");
}

TEST_F(FilesSelect, EachFamilyAcceptsItsOwnFormats)
{
    struct Case {
        const char* device;
        const char* firstFilter;
        std::vector<const char*> refused;  // each gives "Invalid File Format" and the dialog again
        const char* accepted;
    };
    const Case cases[] = {
        {"ZRS256", "SPROM Files (*.mcs;*.exo;*.tek)", {"top.jed", "top.prg"}, "top.rbt"},
        {"ZRCSML", "EPLD Files (*.jed)", {"top.prg", "top.mcs"}, "top.jed"},
        {"ZRBSML", "EPLD Files (*.prg)", {"top.jed", "noext"}, "top.prg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        selectDevice(c.device);
        filters.clear();
        startRecording();
        for (const char* r : c.refused)
            answer(r);
        answer(c.accepted);
        copyText(profile.designFile, "before.mcs");
        EXPECT_EQ(frame->checkFile(profile.designFile, TITLE_OPEN_FILE, 0, 0, 0), IDOK);
        EXPECT_STREQ(profile.designFile, c.accepted);
        EXPECT_EQ(messages, std::vector<std::string>(c.refused.size(), text(MSG_INVALID_FORMAT)));
        EXPECT_EQ(beeps(), static_cast<int>(c.refused.size()));
        ASSERT_FALSE(filters.empty());
        EXPECT_EQ(filters[0], c.firstFilter);
    }
}

TEST_F(FilesSelect, DeviceNamesAreRefusedAndTheFieldEmptied)
{
    answer("/dev/null");
    answer("");
    copyText(profile.designFile, "before.mcs");
    EXPECT_EQ(frame->checkFile(profile.designFile, TITLE_OPEN_FILE, 0, 0, 0), IDCANCEL);
    EXPECT_EQ(messages, std::vector<std::string>{text(4139)});
    EXPECT_STREQ(profile.designFile, "");
}

TEST_F(FilesSelect, IgnoreIsToldFromEsc)
{
    struct Case {
        const char* answer;
        int flags;
        int result;
        const char* label;
    };
    const Case cases[] = {
        {"", SELECT_FILE_IGNORE, 7, "&Ignore"},
        {"<esc>", SELECT_FILE_IGNORE, IDCANCEL, "&Ignore"},
        {"", 0, IDCANCEL, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        cancelLabels.clear();
        answer(c.answer);
        copyText(profile.designFile, "");
        EXPECT_EQ(frame->checkFile(profile.designFile, TITLE_OPEN_FILE, 0, 0, c.flags), c.result);
        platform::setKeyDown(VK_ESCAPE, false);
        ASSERT_EQ(cancelLabels.size(), 1u);
        EXPECT_EQ(cancelLabels[0], c.label);
    }
}

TEST_F(FilesSelect, HelpShowsTheTitlesTopicAndTheDialogStays)
{
    struct Case {
        int titleId;
        const char* anchor;
    };
    for (const Case& c : {Case{TITLE_OPEN_FILE, "ctx-9"}, Case{3089, "ctx-6"}, Case{3091, "ctx-1"}, Case{3068, "ctx-14"}}) {
        SCOPED_TRACE(c.titleId);
        bench().op.onDialog("FILEOPENORD").then([](TDialog& d) {
            auto& f = static_cast<TOpenSaveDialog&>(d);
            f.PressHelp();
            f.SetFileNameText("top.mcs");
            f.PressOk();
        });
        EXPECT_EQ(frame->selectFile(profile.uploadFile, c.titleId, 0, 0, 0), IDOK);
        EXPECT_EQ(platform::helpViewerState().anchor, c.anchor);
        EXPECT_STREQ(profile.uploadFile, "top.mcs");
    }
}

TEST_F(FilesSelect, ProfilesOpenWithTheProjectFilter)
{
    bench().op.onDialog("FILEOPENORD").then([this](TDialog& d) {
        filters.push_back(static_cast<TOpenSaveDialog&>(d).SelectedFilterText());
        static_cast<TOpenSaveDialog&>(d).PressCancel();
    });
    EXPECT_EQ(frame->selectFile(frame->profileName, 3068, 1, 2, 0), IDCANCEL);
    EXPECT_EQ(filters, std::vector<std::string>{"Project files (*.pro)"});
}

}  // namespace
