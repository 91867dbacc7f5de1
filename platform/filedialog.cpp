/*
 * Runs Qt's file dialog as a TDialog and carries the choice back into the caller's TData.
 * CreateWidget sets up a FileDialogWidget from the flags, filters and names. When the user accepts
 * or rejects, Qt calls done, which passes to finished instead of closing; the command posted there
 * reaches CmOk or CmCancel, and CmOk stores the path through takeResult before it closes. With
 * OFN_ENABLEHOOK, DialogFunction sees key, mouse, start and command messages, and by returning
 * true it can hold back input and the closing command. The rest translates filter strings into
 * Qt's form.
 */
#include "platform/filedialog.h"

#include "platform/system.h"
#include "platform/windowwidget.h"

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// One hook for the whole process, shared by all file dialogs and empty until SetShowHook sets it.
TOpenSaveDialog::ShowHook& showHook()
{
    static TOpenSaveDialog::ShowHook hook;
    return hook;
}

constexpr int kDefaultMaxPath = 1024;

void boundedCopy(char* dst, int size, const std::string& src)
{
    if (!dst || size <= 0)
        return;
    // One byte is kept for the NUL: "abcdef" into a size of 5 gives "abcd". Longer text is cut
    // without notice, so takeResult checks the length first.
    const size_t n = std::min(src.size(), static_cast<size_t>(size - 1));
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

}  // namespace

// The Qt dialog under the window: it validates the name as Qt's dialog does and then, instead of
// closing, reports OK or Cancel to the window, whose message map decides.
class FileDialogWidget : public QFileDialog, public platform::OwnedWidget {
public:
    FileDialogWidget(TOpenSaveDialog* owner, QWidget* parent, Qt::WindowFlags flags) : QFileDialog(parent, flags), owner_(owner)
    {
        // The other methods find Qt's child widgets by object name and filter their events, which
        // needs Qt's own dialog and not the desktop's.
        setOption(QFileDialog::DontUseNativeDialog, true);
        // The list then shows only descriptions, not patterns such as *.[tT][xX][tT].
        setOption(QFileDialog::HideNameFilterDetails, true);
        setModal(false);
    }
    void detach() override { owner_ = nullptr; }

    // QFileDialog::done is left out on purpose, since it would hide the dialog. The window stays
    // open until the message map destroys it, so a handler can still refuse.
    void done(int result) override
    {
        if (owner_)
            owner_->finished(result == QDialog::Accepted);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QFileDialog::showEvent(e);
        if (owner_)
            owner_->shown();
    }

private:
    TOpenSaveDialog* owner_;
};

// Hands the dialog's key and mouse messages to DialogFunction, from the widget that gets each
// event first (the focus widget for keys, the widget under the pointer for the mouse).
class FileDialogWatch : public QObject {
public:
    // Being a child of root, the filter is deleted together with the dialog's widget.
    FileDialogWatch(TOpenSaveDialog* owner, QWidget* root) : QObject(root), owner_(owner), root_(root) { watch(root); }

    void watch(QObject* o)
    {
        // Covers the widgets that exist now; those added later come in through ChildAdded. Qt
        // keeps one entry when the same filter is installed twice, so a repeated call does not
        // double the messages.
        o->installEventFilter(this);
        for (QObject* c : o->children())
            if (c->isWidgetType())
                watch(c);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) {
            // The child may still be under construction when this event arrives, so it is asked
            // only whether it is a widget.
            QObject* c = static_cast<QChildEvent*>(e)->child();
            if (c && c->isWidgetType())
                watch(c);
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        UINT msg = 0;
        WPARAM wp = 0;
        LPARAM lp = 0;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            QWidget* first = QApplication::focusWidget();
            // Qt offers a key that nobody accepts to each parent in turn, and all of them are
            // watched. Only the focus widget reports it, or the root when the focus is not on a
            // widget inside the dialog; otherwise one key press would arrive several times.
            if (first && root_->isAncestorOf(first) ? first != w : w != root_)
                return false;
            auto* k = static_cast<QKeyEvent*>(e);
            msg = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            wp = static_cast<WPARAM>(platform::virtualKeyForQtKey(k->key()));
            // The low word is the repeat count, so each event counts as one press.
            lp = MAKELPARAM(1, 0);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint();
            // A child at this point reports the event itself. Without this test a click that Qt
            // passes up to the parents would be reported once per level.
            if (w->childAt(p))
                return false;
            msg = e->type() == QEvent::MouseMove            ? WM_MOUSEMOVE
                  : e->type() == QEvent::MouseButtonPress ? WM_LBUTTONDOWN
                                                          : WM_LBUTTONUP;
            // A move event carries no button, so it is kept out of this test.
            if (e->type() != QEvent::MouseMove && m->button() != Qt::LeftButton)
                msg = e->type() == QEvent::MouseButtonPress ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            // The position is relative to the widget that got the event and is converted to the
            // dialog's own coordinates. The point (40, 25) is packed as 25 * 65536 + 40 = 1638440.
            const QPoint c = w->mapTo(root_, p);
            lp = MAKELPARAM(static_cast<unsigned>(c.x()), static_cast<unsigned>(c.y()));
            break;
        }
        default:
            return false;
        }
        // True stops the event here, and the Qt widget never sees it.
        return owner_->DialogFunction(msg, wp, lp);
    }

private:
    TOpenSaveDialog* owner_;
    QWidget* root_;
};

// ---------------------------------------------------------------------------------------------
// TData

TOpenSaveDialog::TData::TData(uint32_t flags, const char* filter, char* /*customFilter*/, char* initialDir,
                              char* defExt, int maxPath)
    : Flags(flags), InitialDir(initialDir), DefExt(defExt), MaxPath(maxPath > 0 ? maxPath : kDefaultMaxPath)
{
    // The buffer is owned here and holds MaxPath bytes with the NUL included; a maxPath of 0 or
    // less gives 1024. InitialDir and DefExt are only pointers, so the caller's strings must live
    // as long as they are used.
    FileName = new char[static_cast<size_t>(MaxPath)];
    FileName[0] = '\0';
    SetFilter(filter);
}

TOpenSaveDialog::TData::~TData()
{
    delete[] FileName;
}

void TOpenSaveDialog::TData::SetFilter(const char* filter)
{
    filter_ = filter ? filter : "";
    // Filter points into filter_, so the copy has to be made first, and a later SetFilter makes
    // earlier copies of the pointer invalid. A null filter stays null and is not turned into an
    // empty string.
    Filter = filter ? filter_.c_str() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TOpenSaveDialog

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, const char* title, TModule* module)
    : TDialog(parent, "FILEOPENORD", module), data_(data)
{
    // The base constructor could not reach this class's GetTemplate, so the style is set here.
    Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (title && *title)
        Title = title;
}

TOpenSaveDialog::~TOpenSaveDialog() = default;

const platform::res::DialogTemplate* TOpenSaveDialog::GetTemplate() const
{
    // The window system's dialog has no template in our module: this one gives its size.
    static const platform::res::DialogTemplate t = [] {
        // Built once and shared by every file dialog, so the returned pointer stays valid. The
        // size comes to 360 * 6 / 4 = 540 by 230 * 13 / 8 = 373.75, rounded to 374 pixels. It
        // lists no controls, so WidgetCreated makes none.
        platform::res::DialogTemplate d;
        d.name = "FILEOPENORD";
        d.cx = 360;
        d.cy = 230;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        return d;
    }();
    return &t;
}

QWidget* TOpenSaveDialog::CreateWidget(QWidget* parentWidget)
{
    QWidget* owner = parentWidget ? parentWidget->window() : nullptr;
    auto* fd = new FileDialogWidget(this, owner, platform::topLevelFlags(Attr.Style, true));
    fd->setObjectName(QStringLiteral("fileDialog"));
    fd->setWindowTitle(QString::fromLocal8Bit(Title.empty() ? (IsSaveDialog() ? "Save As" : "Open") : Title.c_str()));
    fd->setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // With ExistingFile, Qt itself refuses a name that does not exist, and done is not reached.
    fd->setFileMode((data_.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the option is the opposite of the flag.
    fd->setOption(QFileDialog::DontConfirmOverwrite, !(data_.Flags & OFN_OVERWRITEPROMPT));
    if (data_.DefExt && *data_.DefExt)
        fd->setDefaultSuffix(QString::fromLocal8Bit(data_.DefExt));

    // Kept in the same order as the filters in the combo, so that SelectedFilterText can look a
    // description up by position. Cleared first because the window may be created again.
    descriptions_.clear();
    QStringList filters;
    for (const platform::FileFilter& f : platform::parseFileFilters(data_.Filter ? data_.Filter : "")) {
        descriptions_.push_back(f.description);
        filters << QString::fromLocal8Bit(platform::qtNameFilter(f).c_str());
    }
    if (!filters.isEmpty()) {
        fd->setNameFilters(filters);
        // FilterIndex counts from 1 while the list counts from 0. With three filters, 0 becomes 1
        // and 7 becomes 3 before 1 is subtracted.
        const int index = std::clamp(data_.FilterIndex, 1, static_cast<int>(filters.size()));
        fd->selectNameFilter(filters.at(index - 1));
    }

    const QString dir = data_.InitialDir && *data_.InitialDir ? QString::fromLocal8Bit(data_.InitialDir) : QDir::currentPath();
    // Set before the file is selected, so that a FileName with an absolute path can still switch
    // the dialog to its own directory.
    fd->setDirectory(dir);
    if (data_.FileName && *data_.FileName)
        fd->selectFile(QString::fromLocal8Bit(data_.FileName));

    // A button from an earlier window went with that window, so the pointer must not be kept.
    help_ = nullptr;
    if (data_.Flags & OFN_SHOWHELP) {
        if (auto* box = fd->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
            help_ = box->addButton(QFileDialog::tr("&Help"), QDialogButtonBox::HelpRole);
            help_->setObjectName(QStringLiteral("helpButton"));
            // The connection is bound to fd and ends with it. The hook's answer is not used here:
            // the help command is posted in either case.
            QObject::connect(help_, &QPushButton::clicked, fd, [this] {
                if (data_.Flags & OFN_ENABLEHOOK)
                    DialogFunction(WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_HELP, BN_CLICKED), 0);
                ::PostMessage(this, WM_COMMAND, MAKEWPARAM(IDC_FILEDLG_HELP, BN_CLICKED), 0);
            });
        }
    }
    // Made last, so that its first walk over the children includes the help button.
    watch_ = (data_.Flags & OFN_ENABLEHOOK) ? new FileDialogWatch(this, fd) : nullptr;
    return fd;
}

void TOpenSaveDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The hook gets its start message after the base setup, when the widget and its buttons exist
    // and can be changed.
    if (data_.Flags & OFN_ENABLEHOOK)
        DialogFunction(WM_INITDIALOG, 0, 0);
}

bool TOpenSaveDialog::DialogFunction(UINT, WPARAM, LPARAM)
{
    // False means not handled, so without an override all input and commands go their usual way.
    return false;
}

QFileDialog* TOpenSaveDialog::fileDialog() const
{
    return qobject_cast<QFileDialog*>(GetHandle());
}

QWidget* TOpenSaveDialog::GetDlgItemWidget(int id) const
{
    QFileDialog* fd = fileDialog();
    if (!fd)
        return nullptr;
    // The names used here are those Qt gives the children of its own dialog. Ids of the plain
    // labels give null: SetDlgItemText can set their text, but it cannot be read back.
    auto* box = fd->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    switch (id) {
    case IDOK:
        // Qt creates an Open or a Save button depending on the accept mode, so IDOK has to follow
        // that mode.
        return box ? box->button(fd->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                              : QDialogButtonBox::Save)
                   : nullptr;
    case IDCANCEL:
        return box ? box->button(QDialogButtonBox::Cancel) : nullptr;
    case IDC_FILEDLG_HELP:
        return help_;
    case IDC_FILEDLG_FILENAME:
        return fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    default:
        return nullptr;
    }
}

bool TOpenSaveDialog::SetDlgItemText(int id, const char* text)
{
    QFileDialog* fd = fileDialog();
    if (!fd)
        return false;
    const QString t = QString::fromLocal8Bit(text ? text : "");
    switch (id) {
    // Through the dialog's labels, so that its own updates of the buttons keep them.
    case IDOK: fd->setLabelText(QFileDialog::Accept, t); return true;
    case IDCANCEL: fd->setLabelText(QFileDialog::Reject, t); return true;
    case IDC_FILEDLG_NAMELABEL: fd->setLabelText(QFileDialog::FileName, t); return true;
    case IDC_FILEDLG_TYPELABEL: fd->setLabelText(QFileDialog::FileType, t); return true;
    case IDC_FILEDLG_DIRLABEL: fd->setLabelText(QFileDialog::LookIn, t); return true;
    case IDC_FILEDLG_HELP:
        // The button exists only when OFN_SHOWHELP was set.
        if (!help_)
            return false;
        help_->setText(t);
        return true;
    case IDC_FILEDLG_FILENAME:
        SetFileNameText(t.toLocal8Bit().toStdString());
        return true;
    default: return false;
    }
}

std::string TOpenSaveDialog::GetDlgItemTextString(int id) const
{
    QWidget* w = GetDlgItemWidget(id);
    // A button's text comes back with its & mnemonic mark. Anything that is neither a push button
    // nor a line edit gives an empty string.
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text().toLocal8Bit().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().toLocal8Bit().toStdString();
    return {};
}

void TOpenSaveDialog::SetFileNameText(const std::string& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_FILEDLG_FILENAME)))
        e->setText(QString::fromLocal8Bit(text.c_str()));
}

void TOpenSaveDialog::SelectFilter(int index)
{
    QFileDialog* fd = fileDialog();
    // An index out of range leaves the current filter as it is.
    if (!fd || index < 1 || index > fd->nameFilters().size())
        return;
    fd->selectNameFilter(fd->nameFilters().at(index - 1));
}

int TOpenSaveDialog::SelectedFilter() const
{
    // The combo shows descriptions only, so the pair in use is its position there.
    QFileDialog* fd = fileDialog();
    auto* combo = fd ? fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
    if (!combo || fd->nameFilters().isEmpty())
        return 0;
    const int i = combo->currentIndex();
    // 0 stands for no filter, since FilterIndex counts from 1: the first entry of the combo gives
    // 1.
    return i < 0 ? 0 : i + 1;
}

std::string TOpenSaveDialog::SelectedFilterText() const
{
    const int i = SelectedFilter();
    return i > 0 && i <= static_cast<int>(descriptions_.size()) ? descriptions_[static_cast<size_t>(i - 1)] : std::string();
}

void TOpenSaveDialog::PressOk()
{
    if (QFileDialog* fd = fileDialog())
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
}

void TOpenSaveDialog::PressCancel()
{
    if (QFileDialog* fd = fileDialog())
        QMetaObject::invokeMethod(fd, "reject", Qt::QueuedConnection);
}

void TOpenSaveDialog::PressHelp()
{
    if (help_)
        QMetaObject::invokeMethod(help_, "click", Qt::QueuedConnection);
}

TOpenSaveDialog::ShowHook TOpenSaveDialog::SetShowHook(ShowHook hook)
{
    // The former hook is handed back, so a caller can put it in place again afterwards.
    ShowHook old = std::move(showHook());
    showHook() = std::move(hook);
    return old;
}

void TOpenSaveDialog::shown()
{
    if (!showHook())
        return;
    // The zero delay lets the show event finish before the hook runs. The timer is tied to the
    // widget and lapses if that is deleted; the hook and the window are checked again because
    // either may have changed meanwhile.
    QTimer::singleShot(0, GetHandle(), [this] {
        if (showHook() && IsWindow())
            showHook()(*this);
    });
}

void TOpenSaveDialog::finished(bool accepted)
{
    // Called from done for both outcomes. If the hook returns true no command is posted, and the
    // dialog simply stays open.
    const WPARAM wp = MAKEWPARAM(accepted ? IDOK : IDCANCEL, BN_CLICKED);
    // The hook sees the button's command while the key that chose it may still be down.
    if ((data_.Flags & OFN_ENABLEHOOK) && DialogFunction(WM_COMMAND, wp, 0))
        return;
    ::PostMessage(this, WM_COMMAND, wp, 0);
}

bool TOpenSaveDialog::takeResult()
{
    QFileDialog* fd = fileDialog();
    if (!fd)
        return false;
    const QStringList files = fd->selectedFiles();
    if (files.isEmpty())
        return false;
    const std::string path = QDir::toNativeSeparators(files.first()).toLocal8Bit().toStdString();
    // The length is counted in bytes of the local encoding plus the NUL: with MaxPath 260, a path
    // of 259 bytes fits and one of 260 does not. On failure FileName keeps its former content.
    if (static_cast<int>(path.size()) + 1 > data_.MaxPath) {
        data_.Error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    data_.Error = 0;
    boundedCopy(data_.FileName, data_.MaxPath, path);
    const int filter = SelectedFilter();
    // Without filters the caller's FilterIndex is left alone.
    if (filter > 0)
        data_.FilterIndex = filter;
    // As the window system's dialog does, the chosen file's directory becomes the current one.
    if (!(data_.Flags & OFN_NOCHANGEDIR))
        QDir::setCurrent(QFileInfo(files.first()).absolutePath());
    return true;
}

void TOpenSaveDialog::CmOk()
{
    // The result is stored before TDialog::CmOk asks CanClose, so an override of CanClose can
    // already read the chosen path. A path that does not fit closes the dialog as cancelled, with
    // FNERR_BUFFERTOOSMALL in Error.
    if (takeResult())
        TDialog::CmOk();
    else
        TDialog::CmCancel();
}

void TOpenSaveDialog::CmCancel()
{
    TDialog::CmCancel();
}

// ---------------------------------------------------------------------------------------------

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TData& data, const char* /*templateName*/, const char* title,
                                 TModule* module)
    : TOpenSaveDialog(parent, data, title, module)
{
}

namespace platform {

std::vector<FileFilter> parseFileFilters(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // "Text|*.txt|All|*.*|" gives four parts: the closing bar adds no empty one, because the loop
    // stops at the end of the string. An empty part in the middle is kept, so later descriptions
    // and patterns stay paired.
    while (start < filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos)
            bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> out;
    // A last description without patterns has no partner and is skipped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter f;
        f.description = parts[i];
        const std::string& pats = parts[i + 1];
        size_t s = 0;
        while (s <= pats.size()) {
            size_t semi = pats.find(';', s);
            if (semi == std::string::npos)
                semi = pats.size();
            std::string p = pats.substr(s, semi - s);
            // For a part made only of blanks the first erase removes everything; the second then
            // gets npos + 1 = 0 and erases nothing more.
            p.erase(0, p.find_first_not_of(' '));
            p.erase(p.find_last_not_of(' ') + 1);
            if (!p.empty())
                f.patterns.push_back(p);
            s = semi + 1;
        }
        // A pair without a single usable pattern is left out of the list.
        if (!f.patterns.empty())
            out.push_back(std::move(f));
    }
    return out;
}

std::string qtNameFilter(const FileFilter& f)
{
    std::string patterns;
    for (const std::string& p : f.patterns) {
        std::string q;
        if (p == "*.*") {
            // Qt would take "*.*" literally and demand a dot in the name.
            q = "*";  // every file, those without an extension too
        } else if (p.find('[') != std::string::npos) {
            // A pattern with its own bracket set is passed on unchanged, because wrapping the
            // letters inside it would break the set.
            q = p;
        } else {
            for (char c : p) {
                // std::isalpha is undefined for negative values, which a plain char above 127 can
                // have.
                const unsigned char u = static_cast<unsigned char>(c);
                if (std::isalpha(u)) {
                    // Each letter matches in both cases: "*.txt" becomes "*.[tT][xX][tT]", so
                    // FILE.TXT is listed too where matching is case-sensitive.
                    q += '[';
                    q += static_cast<char>(std::tolower(u));
                    q += static_cast<char>(std::toupper(u));
                    q += ']';
                } else {
                    q += c;
                }
            }
        }
        if (!patterns.empty())
            patterns += ' ';
        patterns += q;
    }
    // Qt reads the patterns from the parentheses, separated by blanks, as in "Text (*.[tT][xX][tT]
    // *.[aA][sS][cC])".
    return f.description + " (" + patterns + ")";
}

}  // namespace platform
