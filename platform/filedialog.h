// The common file-open dialog, over Qt's own (non-native) file dialog so that it looks the same
// everywhere and can be driven by tests. It serves saving too: without OFN_FILEMUSTEXIST a new
// name may be typed.
//
// As with the window system's dialog: filters come as "Description|patterns|..." pairs (patterns
// separated by ';', matched without regard to case), FilterIndex counts pairs from 1 and comes back
// as the pair in use, FileName comes back as the full path chosen. With OFN_ENABLEHOOK a derived
// class takes part through DialogFunction (every key and mouse message of the dialog) and its
// message map (the Help button sends command 1038 to the dialog; IDOK and IDCANCEL end it through
// CmOk and CmCancel). SetDlgItemText relabels the buttons (1 OK, 2 Cancel, 1038 Help) and sets the
// file-name edit (1152).
#pragma once

#include <QWidget>  // before window.h, which keeps a QPointer<QWidget>

#include "platform/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QPushButton;

enum : uint32_t {
    OFN_READONLY = 0x00000001,
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,
    OFN_NOCHANGEDIR = 0x00000008,
    OFN_SHOWHELP = 0x00000010,
    OFN_ENABLEHOOK = 0x00000020,
    OFN_NOVALIDATE = 0x00000100,
    OFN_PATHMUSTEXIST = 0x00000800,
    OFN_FILEMUSTEXIST = 0x00001000,
    OFN_CREATEPROMPT = 0x00002000,
    OFN_NOREADONLYRETURN = 0x00008000,
};

// Control ids inside the file dialog.
enum : int {
    IDC_FILEDLG_HELP = 1038,      // the Help button
    IDC_FILEDLG_FILENAME = 1152,  // the file-name edit
    IDC_FILEDLG_TYPELABEL = 1089, // "files of type" label
    IDC_FILEDLG_NAMELABEL = 1090, // "file name" label
    IDC_FILEDLG_DIRLABEL = 1091,  // "look in" label
};

// Error codes in TData::Error.
enum : uint32_t { FNERR_BUFFERTOOSMALL = 0x3003 };

class TOpenSaveDialog : public TDialog {
public:
    // What the dialog starts from and what it hands back.
    class TData {
    public:
        explicit TData(uint32_t flags = 0, const char* filter = nullptr, char* customFilter = nullptr,
                       char* initialDir = nullptr, char* defExt = nullptr, int maxPath = 0);
        TData(const TData&) = delete;
        TData& operator=(const TData&) = delete;
        ~TData();

        // The "|"-separated filter pairs.
        void SetFilter(const char* filter);

        uint32_t Flags;
        uint32_t Error = 0;
        // In: an initial name ("" for none). Out: the full path chosen. MaxPath bytes, NUL included.
        char* FileName = nullptr;
        const char* Filter = nullptr;
        int FilterIndex = 1;
        char* InitialDir = nullptr;  // nullptr: the current directory
        char* DefExt = nullptr;      // appended to a name typed without extension
        int MaxPath;

    private:
        std::string filter_;
    };

    TOpenSaveDialog(TWindow* parent, TData& data, const char* title, TModule* module);
    ~TOpenSaveDialog() override;

    TData& GetData() { return data_; }

    // The hook: every message of the dialog (keys, mouse, commands, WM_INITDIALOG) when the data
    // asks for OFN_ENABLEHOOK. Returning true means handled (a key is then not acted on).
    virtual bool DialogFunction(UINT message, WPARAM wParam, LPARAM lParam);

    // The dialog's own controls by id (see the top of this file); these hide TDialog's, which
    // know only template controls.
    bool SetDlgItemText(int id, const char* text);
    std::string GetDlgItemTextString(int id) const;
    QWidget* GetDlgItemWidget(int id) const;

    const platform::res::DialogTemplate* GetTemplate() const override;
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

    // Driving the dialog as an operator would (tests, the scripted operator). Pressing OK and
    // Cancel is queued, so these may be called from inside the loop's callbacks.
    QFileDialog* fileDialog() const;
    void SetFileNameText(const std::string& text);
    // 1-based, as FilterIndex.
    void SelectFilter(int index);
    int SelectedFilter() const;
    // The description of the filter in use ("" when none).
    std::string SelectedFilterText() const;
    void PressOk();
    void PressCancel();
    void PressHelp();

    // Tests: called once each time a file dialog has been shown, from the dialog's loop.
    using ShowHook = std::function<void(TOpenSaveDialog&)>;
    static ShowHook SetShowHook(ShowHook hook);

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    virtual bool IsSaveDialog() const { return false; }

private:
    friend class FileDialogWidget;
    friend class FileDialogWatch;
    void finished(bool accepted);
    void shown();
    bool takeResult();

    TData& data_;
    QPushButton* help_ = nullptr;
    std::vector<std::string> descriptions_;
    class FileDialogWatch* watch_ = nullptr;
};

class TFileOpenDialog : public TOpenSaveDialog {
public:
    TFileOpenDialog(TWindow* parent, TData& data, const char* templateName = nullptr, const char* title = nullptr,
                    TModule* module = nullptr);
};

namespace platform {

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
// Splits "Desc|p1;p2|Desc2|p3|" into pairs; a description without patterns is dropped.
std::vector<FileFilter> parseFileFilters(const std::string& filter);
// The Qt name filter of a pair: the description followed by its patterns as case-blind wildcards
// ("*.mcs" -> "*.[mM][cC][sS]", "*.*" -> "*"), for a dialog that hides the pattern part.
std::string qtNameFilter(const FileFilter& f);

}  // namespace platform
