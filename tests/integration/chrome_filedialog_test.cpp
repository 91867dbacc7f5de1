// The file-open dialog driven as an operator would: what comes back (result, path, filter in use,
// current directory), and the parts a derived dialog takes: relabelled buttons, Help, the hook
// that tells Esc from the relabelled Cancel.
#include <QWidget>

#include "platform/filedialog.h"
#include "platform/system.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Shaped like the program's design-file dialog: relabels its buttons, has Help, and in ignore
// mode notes whether Esc was down while it handled a message.
class DesignFileDialog : public TFileOpenDialog {
public:
    DesignFileDialog(TData& data, bool ignoreMode)
        : TFileOpenDialog(nullptr, data, nullptr, "Open File"), ignoreMode(ignoreMode)
    {
    }
    void SetupWindow() override
    {
        // The base set-up runs first, so the labels set below are the ones that remain when the
        // show hook reads them back.
        TFileOpenDialog::SetupWindow();
        SetDlgItemText(IDOK, "OK");
        SetDlgItemText(IDCANCEL, ignoreMode ? "&Ignore" : "Cancel");
        SetDlgItemText(IDC_FILEDLG_HELP, "&Help");
    }
    bool DialogFunction(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // The key is sampled after the base class has handled the message. Bit 0x8000 means the
        // key is down at this moment, so a key released before any message arrives goes unnoticed.
        bool r = TFileOpenDialog::DialogFunction(msg, wp, lp);
        if (ignoreMode && (GetAsyncKeyState(VK_ESCAPE) & 0x8000))
            escPressed = true;
        return r;
    }
    void CmHelp() { ++helps; }

    bool ignoreMode;
    // Once set it stays set for the life of the object, so each case needs a fresh dialog.
    bool escPressed = false;
    int helps = 0;

    DECLARE_RESPONSE_TABLE(DesignFileDialog);
};

DEFINE_RESPONSE_TABLE1(DesignFileDialog, TFileOpenDialog)
    EV_COMMAND(IDC_FILEDLG_HELP, CmHelp),
END_RESPONSE_TABLE;

// Pairs of description and pattern list, separated by bars. FilterIndex counts the pairs from 1: 1
// is the SPROM entry, 2 is AllFiles.
constexpr const char* kFilter = "SPROM Files (*.mcs;*.exo;*.tek)|*.mcs;*.exo;*.tek|AllFiles (*.*)|*.*|";
constexpr uint32_t kFlags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK;  // 0x34

// Gives each test a temporary directory with known files as the current directory. The current
// directory, the key state and the show hook outlive a single dialog, so TearDown puts them back.
class FileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a.mcs", "B.MCS", "c.jed"}) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir("sub");
        // Must be read before the change below, or TearDown would return to the temporary
        // directory instead of the starting one.
        saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
        platform::installInputWatch();
        platform::resetKeyState();
    }
    void TearDown() override
    {
        // The hook's lambda refers to this fixture and to arguments of run, so it is removed
        // before the fixture goes away.
        TOpenSaveDialog::SetShowHook({});
        QDir::setCurrent(saved);
        platform::resetKeyState();
    }

    // Runs the dialog; act plays the operator once it is shown.
    int run(DesignFileDialog& d, const std::function<void(DesignFileDialog&)>& act)
    {
        shownCount = 0;
        // The hook has to be in place before Execute, which returns only when the dialog has
        // ended. It copies the title, labels and filter into the fixture before calling act,
        // because act may close the dialog; the tests compare these copies afterwards.
        TOpenSaveDialog::SetShowHook([&](TOpenSaveDialog& shown) {
            ++shownCount;
            title = shown.fileDialog()->windowTitle().toStdString();
            okText = shown.GetDlgItemTextString(IDOK);
            cancelText = shown.GetDlgItemTextString(IDCANCEL);
            helpText = shown.GetDlgItemTextString(IDC_FILEDLG_HELP);
            firstFilter = shown.SelectedFilterText();
            act(d);
        });
        return d.Execute();
    }

    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

    QTemporaryDir dir;
    QString saved;
    int shownCount = 0;
    std::string title, okText, cancelText, helpText, firstFilter;
};

TEST_F(FileDialogTest, ChosenFileComesBackWithItsFilter)
{
    TOpenSaveDialog::TData data(kFlags, kFilter);
    data.FilterIndex = 1;
    DesignFileDialog d(data, false);
    const int r = run(d, [](DesignFileDialog& dlg) {
        // The index goes in as 1 and must come back as 2, which shows that the filter in use at OK
        // is reported, not the one asked for at the start.
        dlg.SelectFilter(2);
        dlg.SetFileNameText("B.MCS");
        dlg.PressOk();
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(title, "Open File");
    EXPECT_EQ(okText, "OK");
    EXPECT_EQ(cancelText, "Cancel");
    EXPECT_EQ(helpText, "&Help");
    EXPECT_EQ(firstFilter, "SPROM Files (*.mcs;*.exo;*.tek)");
    EXPECT_EQ(std::string(data.FileName), path("B.MCS"));
    EXPECT_EQ(data.FilterIndex, 2);
    // The chosen file's directory is the current one afterwards.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}

TEST_F(FileDialogTest, ANewNameServesForSaving)
{
    TOpenSaveDialog::TData data(kFlags, kFilter);
    data.FilterIndex = 2;
    DesignFileDialog d(data, false);
    const int r = run(d, [](DesignFileDialog& dlg) {
        // SetUp creates no such file, and kFlags does not demand an existing one, so the name must
        // be accepted and completed with the current directory.
        dlg.SetFileNameText("new.exo");
        dlg.PressOk();
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(firstFilter, "AllFiles (*.*)");
    EXPECT_EQ(std::string(data.FileName), path("new.exo"));
}

TEST_F(FileDialogTest, CancelAndEscAreToldApartInIgnoreMode)
{
    struct Case {
        const char* name;
        std::function<void(DesignFileDialog&)> act;
        bool wantEsc;
    };
    // All three cases end in IDCANCEL with an empty file name; only escPressed tells them apart.
    // The middle case presses the button while the key is down and still counts as Esc, so the key
    // state decides, not the way the dialog was closed.
    const Case cases[] = {
        {"relabelled button", [](DesignFileDialog& dlg) { dlg.PressCancel(); }, false},
        {"Esc held with the button",
         [](DesignFileDialog& dlg) {
             platform::setKeyDown(VK_ESCAPE, true);
             dlg.PressCancel();
         },
         true},
        {"Esc key", [](DesignFileDialog& dlg) { QTest::keyClick(dlg.fileDialog(), Qt::Key_Escape); }, true},
    };
    for (const Case& c : cases) {
        // The second case leaves Esc down. Without this reset the third would find the key already
        // held and pass without its own key click having any effect.
        platform::resetKeyState();
        TOpenSaveDialog::TData data(kFlags, kFilter);
        DesignFileDialog d(data, true);
        EXPECT_EQ(run(d, c.act), IDCANCEL) << c.name;
        EXPECT_EQ(cancelText, "&Ignore");
        EXPECT_EQ(d.escPressed, c.wantEsc) << c.name;
        EXPECT_STREQ(data.FileName, "") << c.name;
    }
}

TEST_F(FileDialogTest, HelpLeavesTheDialogOpen)
{
    TOpenSaveDialog::TData data(kFlags, kFilter);
    DesignFileDialog d(data, false);
    // Stays -1 if the timer callback never runs, which differs from 0, where it ran but Help had
    // not been handled.
    int helpsBeforeCancel = -1;
    const int r = run(d, [&](DesignFileDialog& dlg) {
        dlg.PressHelp();
        // Once Help has been handled, cancel.
        QTimer::singleShot(50, dlg.fileDialog(), [&] {
            // Noted before the cancel, so the count proves that Help was handled while the dialog
            // was still open.
            helpsBeforeCancel = dlg.helps;
            dlg.PressCancel();
        });
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(helpsBeforeCancel, 1);
}

TEST_F(FileDialogTest, PathLongerThanTheBufferIsRefused)
{
    // The last argument limits the path to 8 characters. "B.MCS" alone would fit, but the full
    // path in the temporary directory does not, so it is the completed path that gets refused.
    TOpenSaveDialog::TData data(kFlags, kFilter, nullptr, nullptr, nullptr, 8);
    DesignFileDialog d(data, false);
    const int r = run(d, [](DesignFileDialog& dlg) {
        dlg.SetFileNameText("B.MCS");
        dlg.PressOk();
    });
    // A refusal returns the same result as a cancel, so a caller has to look at Error to tell them
    // apart. The name stays empty and is not cut short.
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(data.Error, FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(data.FileName, "");
}

}  // namespace
