/*
 * Puts Qt widgets behind Windows-style dialog controls and translates between the two.
 * makeTemplateControl picks the control class for a template entry, CreateFromTemplate copies the
 * entry into the control, and CreateWidget turns class name and style bits into a configured
 * widget. ConnectWidget then needs that widget in place and turns its signals into Notify codes,
 * while the DefWindowProc methods turn control messages into method calls. Title holds the text
 * while there is no widget, and Quiet guards wrap changes that the program makes itself. List and
 * combo boxes share their item handling through ItemList.
 */
#include "platform/controls.h"

#include "platform/dialog.h"
#include "platform/resource.h"
#include "platform/system.h"
#include "platform/windowwidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <cstring>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Letters typed into an upper-case edit become capitals.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Refuses nothing: input is a reference, so the line edit takes back the rewritten string, and
    // the answer is Acceptable for whatever was typed.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Windows text (CR LF line breaks) to the document's, and back.
QString toDocumentText(const std::string& text)
{
    QString t = qs(text);
    // Pairs go first, so that each becomes one break; a CR left over is then dropped. "a\r\nb\rc"
    // becomes "a\nbc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.remove(QChar('\r'));
    return t;
}

std::string fromDocumentText(const QString& text)
{
    QString t = text;
    // Expects bare LF breaks, as Qt documents give them; a CR LF already in the text would come
    // out as CR CR LF.
    t.replace(QChar('\n'), QStringLiteral("\r\n"));
    return ss(t);
}

// Copies text into a caller's buffer, cut to fit and always terminated when there is room for
// anything. Returns the bytes copied without the terminator, 0 for a null or empty buffer.
int copyOut(const std::string& text, char* buf, int maxChars)
{
    if (!buf || maxChars <= 0)
        return 0;
    // One byte is kept for the terminator: a 10-byte text and maxChars 8 give 7 bytes copied and 7
    // returned.
    size_t n = std::min(text.size(), static_cast<size_t>(maxChars - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

bool startsWithNoCase(const QString& item, const QString& prefix)
{
    return item.startsWith(prefix, Qt::CaseInsensitive);
}

// The first index after start (wrapping, -1: from the top) whose text matches.
template <class Match>
int searchFrom(int count, int start, Match match)
{
    if (count <= 0)
        return -1;
    // The item at start itself comes last, not first: with count 5 and start 3 the order is 4, 0,
    // 1, 2, 3. A start outside the list begins at 0.
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int k = 0; k < count; ++k) {
        int i = (first + k) % count;
        if (match(i))
            return i;
    }
    return -1;
}

// Finds the place by a linear scan and relies on the items being in order already. Equal texts
// count as smaller, so a new one goes behind them: "b" into a, B, c gets index 2.
int sortedInsertIndex(int count, const std::function<QString(int)>& textAt, const QString& text)
{
    int i = 0;
    while (i < count && QString::compare(textAt(i), text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// The lines of a multi-line edit as shown: every paragraph broken at the widget's width.
struct ShownLine {
    // Paragraph number counted from 0, as findBlockByNumber takes it in GetLine.
    int block;
    int start;  // in the paragraph
    // In characters, without the paragraph's line break.
    int length;
};

// Lays out every paragraph afresh on each call. The result depends on the current width and font,
// so line numbers taken before a resize or a text change no longer hold after it.
std::vector<ShownLine> shownLines(QPlainTextEdit* e)
{
    std::vector<ShownLine> lines;
    QTextDocument* doc = e->document();
    // The margin lies on both sides of the text, so it comes off twice. A very narrow widget would
    // leave zero or less, hence the floor of 1.
    qreal width = e->viewport()->width() - 2 * doc->documentMargin();
    if (width < 1)
        width = 1;
    int b = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++b) {
        QString text = block.text();
        // An empty paragraph still shows as one line, and without wrapping a paragraph is one line
        // whatever its length, so neither needs a layout.
        if (text.isEmpty() || e->lineWrapMode() == QPlainTextEdit::NoWrap) {
            lines.push_back({b, 0, static_cast<int>(text.size())});
            continue;
        }
        QTextLayout layout(text, e->font());
        QTextOption opt;
        // A word is split only when it does not fit on a line of its own.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides where the line ends, so it must be set before start and length are
            // read.
            line.setLineWidth(width);
            lines.push_back({b, line.textStart(), line.textLength()});
        }
        layout.endLayout();
    }
    // Callers can count on at least one line.
    if (lines.empty())
        lines.push_back({0, 0, 0});
    return lines;
}

// Windows positions in a multi-line text (CR LF counted as two) to document positions.
int toDocumentPos(const QString& docText, int winPos)
{
    // w is the Windows position of document position i. In "ab\ncd" Windows position 4 gives 3,
    // and so does 3, which falls between CR and LF. Positions past the end give the text's size.
    int w = 0;
    for (int i = 0; i < docText.size(); ++i) {
        if (w >= winPos)
            return i;
        w += docText.at(i) == QChar('\n') ? 2 : 1;
    }
    return static_cast<int>(docText.size());
}

int toWindowsPos(const QString& docText, int docPos)
{
    int w = 0;
    for (int i = 0; i < docPos && i < docText.size(); ++i)
        w += docText.at(i) == QChar('\n') ? 2 : 1;
    return w;
}

// The length that limits are measured by: "ab\ncd" has 5 characters in the document but counts 6
// here.
int windowsLength(const QString& docText) { return toWindowsPos(docText, static_cast<int>(docText.size())); }

}  // namespace

namespace platform {

// Removes the markers that underline a letter, for labels that show their text literally: "&Open"
// becomes "Open" and "A&&B" becomes "A&B".
std::string stripMnemonics(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // The second & is skipped along with the first, or it would be read as a marker for
            // the letter after it. A single &, even as the last character, is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// Chooses only the control class; the widget comes later from CreateWidget, which goes by the same
// class names and button types. A kind added here needs its counterpart there. The control is
// allocated here with dialog as its parent.
TControl* makeTemplateControl(TWindow* dialog, const res::ControlTemplate& t)
{
    std::string cls = t.className;
    // Class names match in any letter case. The unsigned char parameter keeps negative values away
    // from toupper.
    std::transform(cls.begin(), cls.end(), cls.begin(), [](unsigned char c) { return std::toupper(c); });
    TControl* c = nullptr;
    if (cls == "STATIC") {
        c = new TStatic(dialog, t.id);
    } else if (cls == "EDIT") {
        c = new TEdit(dialog, t.id);
    } else if (cls == "LISTBOX") {
        c = new TListBox(dialog, t.id);
    } else if (cls == "COMBOBOX") {
        c = new TComboBox(dialog, t.id);
    } else if (cls == "BUTTON") {
        // The button type is a number in the low style bits, not a set of flags, so it has to be
        // masked out and compared whole.
        switch (t.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: c = new TCheckBox(dialog, t.id); break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: c = new TRadioButton(dialog, t.id); break;
        case BS_GROUPBOX: c = new TGroupBox(dialog, t.id); break;
        default: c = new TButton(dialog, t.id); break;
        }
    } else {
        // An unknown class still gets a control, so its id and rectangle are not lost;
        // CreateWidget gives it a plain WindowWidget.
        c = new TControl(dialog, t.id);
    }
    // The constructor taking a resource id sets alias_; a control made here for the template entry
    // itself must not carry it.
    c->alias_ = false;
    return c;
}

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TWindow* parent, int resourceId, TModule* module) : TWindow(parent, nullptr, module), alias_(true)
{
    // Only the id is known at this point. Title, rectangle and the real style arrive with the
    // template in CreateFromTemplate, which overwrites this default style.
    Attr.Id = resourceId;
    Attr.Style = WS_CHILD | WS_VISIBLE;
}

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, title, module)
{
    Attr.Id = id;
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
}

// Everything from the template must be in Attr, Title and className_ before Create, because
// CreateWidget and ConnectWidget read it from there. The rectangle is expected in pixels already.
bool TControl::CreateFromTemplate(const platform::res::ControlTemplate& t, const TRect& pixels)
{
    fromTemplate_ = true;
    std::string cls = t.className;
    std::transform(cls.begin(), cls.end(), cls.begin(), [](unsigned char c) { return std::toupper(c); });
    // Upper case is required: CreateWidget compares with upper-case names and would otherwise fall
    // through to the plain widget.
    className_ = cls;
    Attr.Style = t.style;
    Attr.ExStyle = t.exStyle;
    Title = t.text;
    Attr.X = pixels.left, Attr.Y = pixels.top, Attr.W = pixels.Width(), Attr.H = pixels.Height();
    // Set just around Create and cleared whether it succeeds or not, while fromTemplate_ stays
    // set.
    creatingFromTemplate_ = true;
    bool ok = Create();
    creatingFromTemplate_ = false;
    return ok;
}

// className_ picks the Qt class and Attr.Style its settings. Other methods later tell by
// qobject_cast what the handle is, so changing a widget class here means changing those casts too.
// The widget is a child of pw, and Qt deletes it with its parent.
QWidget* TControl::CreateWidget(QWidget* pw)
{
    const uint32_t style = Attr.Style;
    const QString text = qs(Title);
    if (className_ == "STATIC") {
        uint32_t type = style & SS_TYPEMASK;
        if (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME || type == SS_BLACKRECT ||
            type == SS_GRAYRECT || type == SS_WHITERECT) {
            auto* f = new QFrame(pw);
            QColor colour = (type == SS_BLACKFRAME || type == SS_BLACKRECT) ? Qt::black
                            : (type == SS_GRAYFRAME || type == SS_GRAYRECT) ? Qt::gray
                                                                            : Qt::white;
            // WindowText colours the line of a frame and Window the fill of a rectangle, so
            // setting both serves either kind.
            QPalette p = f->palette();
            p.setColor(QPalette::WindowText, colour);
            p.setColor(QPalette::Window, colour);
            f->setPalette(p);
            // The frame types are numbered above the rectangle types, so one comparison separates
            // outlines from filled areas.
            if (type >= SS_BLACKFRAME) {
                f->setFrameStyle(QFrame::Box | QFrame::Plain);
                f->setLineWidth(1);
            } else {
                f->setAutoFillBackground(true);
            }
            return f;
        }
        auto* l = new QLabel(pw);
        l->setTextFormat(Qt::PlainText);
        // Without margin and indent the text starts at the very edge of the template's rectangle.
        l->setMargin(0);
        l->setIndent(0);
        if (type == SS_ICON) {
            // For an icon the title names the resource to load and is not shown as text.
            // className_ can come from a template, so the object need not be a TStatic; only a
            // TStatic has a place to remember the handle.
            auto* ts = dynamic_cast<TStatic*>(this);
            HICON icon = LoadIcon(GetModule(), Title.c_str());
            if (ts)
                ts->icon_ = icon;
            if (icon)
                l->setPixmap(platform::iconForHandle(icon).pixmap(32, 32));
            // The system icon size replaces the size from the template.
            Attr.W = GetSystemMetrics(SM_CXICON);
            Attr.H = GetSystemMetrics(SM_CYICON);
            return l;
        }
        // Types other than centre and right align left.
        Qt::Alignment h = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        l->setAlignment(h | Qt::AlignTop);
        // Only the three plain text types break long text at the right edge; the others keep it on
        // one line.
        l->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
        // With SS_NOPREFIX an & is an ordinary character and must stay visible.
        l->setText((style & SS_NOPREFIX) ? text : qs(platform::stripMnemonics(Title)));
        if (style & WS_BORDER)
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
        return l;
    }
    if (className_ == "EDIT") {
        if (style & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(pw);
            // The signals are not connected yet, so the initial text sends no EN_CHANGE.
            e->setPlainText(toDocumentText(Title));
            // An edit that may scroll sideways keeps long lines whole. ES_AUTOHSCROLL alone is
            // enough to turn wrapping off, even without a scroll bar.
            e->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                        : QPlainTextEdit::WidgetWidth);
            e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            if (!(style & WS_BORDER))
                e->setFrameStyle(QFrame::NoFrame);
            e->setReadOnly(style & ES_READONLY);
            // In a dialog Tab must go on to the next control instead of being typed into the text.
            e->setTabChangesFocus(true);
            return e;
        }
        auto* e = new QLineEdit(pw);
        e->setText(text);
        e->setFrame(style & WS_BORDER);
        e->setReadOnly(style & ES_READONLY);
        if (style & ES_PASSWORD)
            e->setEchoMode(QLineEdit::Password);
        // Alignment is a number in the low two bits, so it is compared whole.
        uint32_t align = style & 3;
        e->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        // The validator belongs to the line edit and is deleted with it. Multi-line edits get
        // their capitals from the handler in TEdit::ConnectWidget instead.
        if (style & ES_UPPERCASE)
            e->setValidator(new UpperCaseValidator(e));
        return e;
    }
    if (className_ == "LISTBOX") {
        auto* l = new QListWidget(pw);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!(style & WS_BORDER))
            l->setFrameStyle(QFrame::NoFrame);
        return l;
    }
    if (className_ == "COMBOBOX") {
        auto* c = new QComboBox(pw);
        // The kind of combo box is a number in the low two bits; every kind but the drop-down list
        // gets an edit part.
        c->setEditable((style & 3) != CBS_DROPDOWNLIST);
        // Otherwise Enter in the edit part would add the typed text to the list, which is for the
        // program to fill.
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    }
    if (className_ == "BUTTON") {
        uint32_t type = style & BS_TYPEMASK;
        switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* b = new QCheckBox(text, pw);
            // SetCheck looks at this setting: on a two-state box a request for the grayed state
            // clears the box.
            b->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            return b;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto* b = new QRadioButton(text, pw);
            // Qt would otherwise treat all radio buttons under one parent as a single group and
            // refuse to clear the checked one. TRadioButton does the grouping itself, by the
            // template's WS_GROUP limits.
            b->setAutoExclusive(false);
            return b;
        }
        case BS_GROUPBOX: return new QGroupBox(text, pw);
        default: {
            auto* b = new QPushButton(text, pw);
            // With auto default on, whichever button has the focus would take over Enter; the
            // style alone is to name the default button.
            b->setAutoDefault(false);
            b->setDefault(type == BS_DEFPUSHBUTTON);
            return b;
        }
        }
    }
    return new platform::WindowWidget(this, pw);
}

void TControl::ConnectWidget()
{
    // Without WS_TABSTOP the control drops out of the Tab order but still takes the focus on a
    // click. Controls made in code keep Qt's own policy. The handle is used unchecked, so the
    // widget must exist by now.
    if (!(Attr.Style & WS_TABSTOP) && fromTemplate_ && className_ != "STATIC")
        GetHandle()->setFocusPolicy(Qt::ClickFocus);
}

// Title is set first and kept even without a widget, so that CreateWidget can show it later. A
// null text counts as empty.
void TControl::SetWindowText(const char* text)
{
    Title = text ? text : "";
    QWidget* w = GetHandle();
    if (!w)
        return;
    // A label shows an & literally, so markers are taken out here, while buttons and group boxes
    // get the text unchanged because Qt reads the & itself.
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText((Attr.Style & SS_NOPREFIX) ? qs(Title) : qs(platform::stripMnemonics(Title)));
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(qs(Title));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(qs(Title));
}

// The user cannot type into these controls, so the stored text is current; TEdit and TComboBox
// override this to ask their widgets.
std::string TControl::GetWindowTextString() const { return Title; }

LRESULT TControl::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return TWindow::DefWindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// TStatic

TStatic::TStatic(TWindow* parent, int resourceId, unsigned textLen, TModule* module)
    : TControl(parent, resourceId, module), TextLen(textLen)
{
    // Selects the branch in CreateWidget for a control made in code; CreateFromTemplate replaces
    // it with the template's class.
    className_ = "STATIC";
}

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, unsigned textLen,
                 TModule* module)
    : TControl(parent, id, title, x, y, w, h, module), TextLen(textLen)
{
    className_ = "STATIC";
}

// Remembers the handle even when there is no label to draw on. The old handle goes back to the
// caller and is not released here.
HICON TStatic::SetIcon(HICON icon)
{
    HICON previous = icon_;
    icon_ = icon;
    if (auto* l = qobject_cast<QLabel*>(GetHandle()))
        l->setPixmap(platform::iconForHandle(icon).pixmap(32, 32));
    return previous;
}

LRESULT TStatic::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case STM_SETICON: return SetIcon(static_cast<HICON>(wParam));
    case STM_GETICON: return icon_;
    default: return TControl::DefWindowProc(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TWindow* parent, int resourceId, unsigned textLen, TModule* module)
    : TStatic(parent, resourceId, textLen, module)
{
    // The TStatic constructor has run first and left "STATIC" here, which would create a label.
    className_ = "EDIT";
    // textLen is a buffer size that includes the terminator: 11 allows 10 characters. A limit_ of
    // 0 means no limit.
    limit_ = textLen > 0 ? static_cast<int>(textLen) - 1 : 0;
}

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, unsigned textLen, bool multiline,
             TModule* module)
    : TStatic(parent, id, text, x, y, w, h, textLen, module)
{
    className_ = "EDIT";
    Attr.Style |= WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    // ES_AUTOHSCROLL has to go again, since CreateWidget would take it as a request not to wrap.
    if (multiline)
        Attr.Style = (Attr.Style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_AUTOVSCROLL;
    limit_ = textLen > 0 ? static_cast<int>(textLen) - 1 : 0;
}

// Works on the single-line widget only; the multi-line one has no such property and is held to
// limit_ by the textChanged handler. 32767, QLineEdit's own default, stands for no limit.
void TEdit::applyLimit()
{
    if (auto* e = qobject_cast<QLineEdit*>(GetHandle()))
        e->setMaxLength(limit_ > 0 ? limit_ : 32767);
}

// Zero or a negative number lifts the limit. Without a widget the value waits in limit_ until
// ConnectWidget applies it.
void TEdit::LimitText(int maxChars)
{
    limit_ = maxChars > 0 ? maxChars : 0;
    applyLimit();
}

void TEdit::ConnectWidget()
{
    TControl::ConnectWidget();
    QWidget* w = GetHandle();
    applyLimit();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The widget is the context object, so the connection ends with it. The lambda uses this,
        // so the control must not go away before the widget.
        QObject::connect(e, &QLineEdit::textChanged, e, [this]() { Notify(EN_CHANGE); });
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // Qt reports a change in a multi-line edit only after it has happened, so the last
        // accepted text is kept to go back to.
        lastText_ = fromDocumentText(e->toPlainText());
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, e]() {
            // The setPlainText calls below fire textChanged again; the guard around them makes
            // that inner call stop here.
            if (quiet())
                return;
            QString doc = e->toPlainText();
            bool refused = false;
            // Line breaks count as two: with a limit of 5, "ab\ncd" counts 6 and is refused.
            if (limit_ > 0 && windowsLength(doc) > limit_)
                refused = true;
            if (refused || ((Attr.Style & ES_UPPERCASE) && doc != doc.toUpper())) {
                Quiet q(*this);
                QTextCursor c = e->textCursor();
                // Replacing the whole text sends the cursor to the start, so its position is saved
                // here and put back below, cut to the new length if the text got shorter.
                int pos = c.position();
                if (refused) {
                    e->setPlainText(toDocumentText(lastText_));
                    MessageBeep(0);
                } else {
                    e->setPlainText(doc.toUpper());
                }
                QTextCursor nc = e->textCursor();
                nc.setPosition(std::min(pos, static_cast<int>(e->toPlainText().size())));
                e->setTextCursor(nc);
                // A refused change leaves lastText_ as it was and is not reported, since the text
                // is the same as before it.
                if (refused)
                    return;
            }
            lastText_ = fromDocumentText(e->toPlainText());
            Notify(EN_CHANGE);
        });
    }
}

// Text set here does not count as modified by the user. There is no Quiet guard, so the change
// handlers run just as they do for typing.
void TEdit::SetWindowText(const char* text)
{
    Title = text ? text : "";
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(qs(Title));
        e->setModified(false);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(toDocumentText(Title));
    } else {
        TControl::SetWindowText(text);
    }
}

// Typing does not update Title, so the widget is asked; Title serves only while there is no edit
// widget.
std::string TEdit::GetWindowTextString() const
{
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return ss(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return fromDocumentText(e->toPlainText());
    return Title;
}

// Positions are those of the Windows text, where a break counts as two. Anything out of range is
// cut to the text.
void TEdit::SetSelection(int start, int end)
{
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        int len = static_cast<int>(e->text().size());
        int s = std::clamp(start, 0, len);
        // A negative end means the end of the text, so 0 and -1 select everything.
        int en = (end < 0 || end > len) ? len : end;
        if (en < s)
            std::swap(s, en);
        // An empty range only moves the cursor.
        if (s == en)
            e->setCursorPosition(s);
        else
            e->setSelection(s, en - s);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QString doc = e->toPlainText();
        int len = static_cast<int>(doc.size());
        int s = std::clamp(toDocumentPos(doc, std::max(start, 0)), 0, len);
        int en = end < 0 ? len : std::clamp(toDocumentPos(doc, end), 0, len);
        QTextCursor c = e->textCursor();
        c.setPosition(s);
        // Keeping the anchor at s selects what lies between; an end before the start needs no swap
        // here.
        c.setPosition(en, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }
}

void TEdit::GetSelection(int& start, int& end) const
{
    start = end = 0;
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Qt gives -1 as selection start when nothing is selected, so the cursor position is
        // reported as an empty range instead.
        if (e->hasSelectedText()) {
            start = e->selectionStart();
            end = start + static_cast<int>(e->selectedText().size());
        } else {
            start = end = e->cursorPosition();
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QString doc = e->toPlainText();
        QTextCursor c = e->textCursor();
        // Counted back to Windows positions, so that SetSelection can take the pair again
        // unchanged.
        start = toWindowsPos(doc, c.selectionStart());
        end = toWindowsPos(doc, c.selectionEnd());
    }
}

void TEdit::Insert(const char* text)
{
    std::string t = text ? text : "";
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->insert(qs(t));
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // A CR on its own waits for the LF that completes the line break.
        if (t == "\r") {
            pendingCR_ = true;
            return;
        }
        if (pendingCR_ && !t.empty() && t[0] == '\n') {
            pendingCR_ = false;
        } else {
            pendingCR_ = false;
        }
        // Replaces the selection if there is one. It passes through the same textChanged handler
        // as typing, so limit and capitals apply.
        e->textCursor().insertText(toDocumentText(t));
        e->ensureCursorVisible();
    }
}

// Counts lines as shown, not paragraphs: one paragraph wrapped twice counts 3. An edit that is not
// multi-line has one line.
int TEdit::GetNumLines() const
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(GetHandle()))
        return static_cast<int>(shownLines(e).size());
    return 1;
}

// A line number outside the text gives 0. Without a multi-line widget the number is ignored and
// the whole text is measured.
int TEdit::GetLineLength(int lineNumber) const
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(GetHandle())) {
        auto lines = shownLines(e);
        if (lineNumber < 0 || lineNumber >= static_cast<int>(lines.size()))
            return 0;
        return lines[static_cast<size_t>(lineNumber)].length;
    }
    return static_cast<int>(GetWindowTextString().size());
}

// buf is emptied before anything else, so a false answer leaves an empty string whenever there is
// a buffer. A line too long for buf is cut and still returns true.
bool TEdit::GetLine(char* buf, int size, int lineNumber) const
{
    if (!buf || size <= 0)
        return false;
    buf[0] = '\0';
    if (auto* e = qobject_cast<QPlainTextEdit*>(GetHandle())) {
        auto lines = shownLines(e);
        if (lineNumber < 0 || lineNumber >= static_cast<int>(lines.size()))
            return false;
        const ShownLine& l = lines[static_cast<size_t>(lineNumber)];
        // Block and offsets come from the layout made just above, so they fit the present text.
        QString text = e->document()->findBlockByNumber(l.block).text().mid(l.start, l.length);
        copyOut(ss(text), buf, size);
        return true;
    }
    if (lineNumber != 0)
        return false;
    copyOut(GetWindowTextString(), buf, size);
    return true;
}

// Without an edit widget nothing can have been typed, so the answer is false.
bool TEdit::IsModified() const
{
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isModified();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->document()->isModified();
    return false;
}

void TEdit::ClearModify()
{
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setModified(false);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->document()->setModified(false);
}

// The style bit is kept in step with the widget, so that a widget created later starts with the
// same setting.
void TEdit::SetReadOnly(bool readOnly)
{
    if (readOnly)
        Attr.Style |= ES_READONLY;
    else
        Attr.Style &= ~ES_READONLY;
    QWidget* w = GetHandle();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(readOnly);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setReadOnly(readOnly);
}

LRESULT TEdit::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case EM_LIMITTEXT: LimitText(static_cast<int>(wParam)); return 0;
    // The casts turn an all-ones parameter into -1, which SetSelection takes as the end of the
    // text.
    case EM_SETSEL: SetSelection(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_GETSEL: {
        int s = 0, e = 0;
        GetSelection(s, e);
        // Start goes into the low 16 bits and end into the high 16 bits: 3 and 5 give 0x00050003.
        return static_cast<LRESULT>(MAKELONG(static_cast<unsigned>(s), static_cast<unsigned>(e)));
    }
    case EM_REPLACESEL: Insert(reinterpret_cast<const char*>(lParam)); return 0;
    case EM_GETLINECOUNT: return GetNumLines();
    case EM_LINELENGTH: return GetLineLength(static_cast<int>(wParam));
    default: return TStatic::DefWindowProc(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// TItemControl

namespace {
// Null when the control has no widget or one of another class; qobject_cast accepts a null
// pointer. The item code tells list box and combo box apart by this.
QListWidget* listOf(const TWindow* w) { return qobject_cast<QListWidget*>(w->GetHandle()); }
QComboBox* comboOf(const TWindow* w) { return qobject_cast<QComboBox*>(w->GetHandle()); }

// The item operations the list box and the combo box share, over whichever widget the control
// has. Every failure is -1, which is both LB_ERR and CB_ERR.
class ItemList {
public:
    // A short-lived view that owns nothing: the pointers are looked up once here, so make a new
    // one for each operation. At most one of the two is set.
    explicit ItemList(const TWindow* w) : list_(listOf(w)), combo_(comboOf(w)) {}

    bool valid() const { return list_ != nullptr || combo_ != nullptr; }
    int count() const { return list_ ? list_->count() : combo_ ? combo_->count() : 0; }
    // text() uses the widget and the item unchecked, so callers with an index from outside must
    // pass this test first.
    bool inRange(int i) const { return valid() && i >= 0 && i < count(); }
    QString text(int i) const { return list_ ? list_->item(i)->text() : combo_->itemText(i); }

    // Appends, or sorts in ignoring case; the index.
    int add(const char* text, bool sorted)
    {
        const QString t = QString::fromUtf8(text ? text : "");
        // put falls back on the combo box when there is no list, so valid() must hold before add
        // is called; AddString checks that.
        const int index = sorted ? sortedInsertIndex(count(), [this](int i) { return this->text(i); }, t) : count();
        put(index, t);
        return index;
    }
    // At index (-1: at the end); the index, -1 past the end.
    int insertAt(const char* text, int index)
    {
        // An index equal to the count is allowed and appends, just as a negative one does.
        if (!valid() || index > count())
            return LB_ERR;
        if (index < 0)
            index = count();
        put(index, QString::fromUtf8(text ? text : ""));
        return index;
    }
    // The count left, -1 out of range.
    int remove(int index)
    {
        if (!inRange(index))
            return LB_ERR;
        // takeItem only detaches the item and hands over ownership, so it has to be deleted here;
        // removeItem does the whole job.
        if (list_)
            delete list_->takeItem(index);
        else
            combo_->removeItem(index);
        return count();
    }
    void clear()
    {
        if (list_)
            list_->clear();
        else if (combo_)
            combo_->clear();
    }
    std::string textAt(int index) const { return inRange(index) ? text(index).toStdString() : std::string(); }
    // Counted in UTF-8 bytes, as copyItem counts, so a buffer of this length plus one holds the
    // whole item.
    int length(int index) const { return inRange(index) ? static_cast<int>(textAt(index).size()) : LB_ERR; }
    // Item index into buf (at most maxChars - 1 characters): its length, or -1 with buf emptied.
    int copyItem(int index, char* buf, int maxChars) const
    {
        if (!inRange(index)) {
            if (buf && maxChars > 0)
                buf[0] = '\0';
            return LB_ERR;
        }
        // When the buffer is short, the result is the number of bytes copied, not the full length
        // of the item.
        return copyOut(textAt(index), buf, maxChars);
    }
    // The first item after start (-1: from the top, wrapping) that begins with or, when exact, is
    // text, ignoring case; -1 when none.
    int find(const char* text, int start, bool exact) const
    {
        if (!valid())
            return LB_ERR;
        const QString t = QString::fromUtf8(text ? text : "");
        // An empty text matches the first item visited unless exact is set, because every string
        // begins with it.
        const int i = searchFrom(count(), start, [&](int k) {
            return exact ? QString::compare(this->text(k), t, Qt::CaseInsensitive) == 0
                         : startsWithNoCase(this->text(k), t);
        });
        return i < 0 ? LB_ERR : i;
    }

private:
    void put(int index, const QString& t)
    {
        if (list_)
            list_->insertItem(index, t);
        else
            combo_->insertItem(index, t);
    }

    QListWidget* list_;
    QComboBox* combo_;
};

// A combo box with no selection keeps none while items are added.
class KeepNoSelection {
public:
    // Qt makes the first item added to an empty combo box current on its own. The state is read
    // here, so the guard must exist before the insertion; for a list box c is null and nothing
    // happens.
    explicit KeepNoSelection(QComboBox* c) : combo_(c), none_(c && c->currentIndex() < 0) {}
    ~KeepNoSelection()
    {
        if (none_)
            combo_->setCurrentIndex(-1);
    }

private:
    QComboBox* combo_;
    bool none_;
};
}  // namespace

int TItemControl::AddString(const char* text)
{
    ItemList items(this);
    if (!items.valid())
        return LB_ERR;
    // The order matters: q is declared first and so destroyed last, which keeps the guard up while
    // keep's destructor resets the selection.
    Quiet q(*this);
    KeepNoSelection keep(comboOf(this));
    return items.add(text, sorted());
}

// The caller's index decides the place even in a sorted list, so later sorted additions depend on
// a fitting choice.
int TItemControl::InsertString(const char* text, int index)
{
    ItemList items(this);
    Quiet q(*this);
    KeepNoSelection keep(comboOf(this));
    return items.insertAt(text, index);
}

// Removing an item can move the current one, and the signals for that are raised under the guard.
int TItemControl::DeleteString(int index)
{
    ItemList items(this);
    Quiet q(*this);
    return items.remove(index);
}

void TItemControl::ClearList()
{
    Quiet q(*this);
    ItemList(this).clear();
}

int TItemControl::GetCount() const
{
    ItemList items(this);
    // ItemList counts 0 without a widget; the error code keeps that apart from an empty list.
    return items.valid() ? items.count() : LB_ERR;
}

std::string TItemControl::GetStringText(int index) const { return ItemList(this).textAt(index); }

int TItemControl::GetString(char* buf, int index, int maxChars) const
{
    return ItemList(this).copyItem(index, buf, maxChars);
}

int TItemControl::GetStringLen(int index) const { return ItemList(this).length(index); }

int TItemControl::FindString(const char* text, int startIndex) const
{
    return ItemList(this).find(text, startIndex, false);
}

int TItemControl::FindExactString(const char* text, int startIndex) const
{
    return ItemList(this).find(text, startIndex, true);
}

// Matches by beginning, starting behind startIndex and wrapping round. When nothing matches, the
// present selection stays.
int TItemControl::SetSelString(const char* text, int startIndex)
{
    int i = FindString(text, startIndex);
    if (i == LB_ERR)
        return LB_ERR;
    return SetSelIndex(i);
}

// ---------------------------------------------------------------------------------------------
// TListBox

TListBox::TListBox(TWindow* parent, int resourceId, TModule* module) : TItemControl(parent, resourceId, module)
{
    className_ = "LISTBOX";
}

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TItemControl(parent, id, nullptr, x, y, w, h, module)
{
    className_ = "LISTBOX";
    // LBS_STANDARD brings LBS_NOTIFY along, without which the handlers in ConnectWidget send
    // nothing, as well as sorting.
    Attr.Style |= LBS_STANDARD | WS_TABSTOP;
}

void TListBox::ConnectWidget()
{
    TControl::ConnectWidget();
    QListWidget* l = listOf(this);
    if (!l)
        return;
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this]() {
        // The style is read at the time of the signal, so a change to LBS_NOTIFY takes effect
        // without connecting again.
        if (Attr.Style & LBS_NOTIFY)
            Notify(LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this]() {
        if (Attr.Style & LBS_NOTIFY)
            Notify(LBN_DBLCLK);
    });
}

int TListBox::GetSelIndex() const
{
    QListWidget* l = listOf(this);
    if (!l)
        return LB_ERR;
    QListWidgetItem* item = l->currentItem();
    // Qt keeps current item and selection apart: an item can be current without being selected,
    // and that counts as no selection.
    return item && item->isSelected() ? l->currentRow() : LB_ERR;
}

int TListBox::SetSelIndex(int index)
{
    QListWidget* l = listOf(this);
    if (!l)
        return LB_ERR;
    Quiet q(*this);
    // A negative index clears both the current row and the selection, and the answer is LB_ERR
    // even though that is what was asked. An index past the end changes nothing.
    if (index < 0) {
        l->setCurrentRow(-1);
        l->clearSelection();
        return LB_ERR;
    }
    if (index >= l->count())
        return LB_ERR;
    l->setCurrentRow(index);
    l->scrollToItem(l->item(index));
    return index;
}

// With no selection buf is emptied and the result is LB_ERR, so an old text in it cannot pass for
// the answer.
int TListBox::GetSelString(char* buf, int maxChars) const
{
    int i = GetSelIndex();
    if (i == LB_ERR) {
        if (buf && maxChars > 0)
            buf[0] = '\0';
        return LB_ERR;
    }
    return GetString(buf, i, maxChars);
}

LRESULT TListBox::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case LB_ADDSTRING: return AddString(reinterpret_cast<const char*>(lParam));
    case LB_RESETCONTENT: ClearList(); return 0;
    case LB_SETCURSEL: return SetSelIndex(static_cast<int>(wParam));
    case LB_GETCURSEL: return GetSelIndex();
    case LB_GETCOUNT: return GetCount();
    // The text is in lParam and the index to search behind in wParam.
    case LB_SELECTSTRING: return SetSelString(reinterpret_cast<const char*>(lParam), static_cast<int>(wParam));
    default: return TControl::DefWindowProc(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(TWindow* parent, int resourceId, unsigned textLen, TModule* module)
    : TItemControl(parent, resourceId, module), TextLen(textLen)
{
    className_ = "COMBOBOX";
}

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, unsigned textLen,
                     TModule* module)
    : TItemControl(parent, id, nullptr, x, y, w, h, module), TextLen(textLen)
{
    className_ = "COMBOBOX";
    Attr.Style |= style | WS_TABSTOP;
}

void TComboBox::ConnectWidget()
{
    TControl::ConnectWidget();
    QComboBox* c = comboOf(this);
    if (!c)
        return;
    // The edit part is what shows; the template's height is that of the dropped list.
    int listHeight = Attr.H;
    QRect g = c->geometry();
    // The box must have its final height before the row count below subtracts it.
    c->setGeometry(g.x(), g.y(), g.width(), c->sizeHint().height());
    int itemHeight = std::max(c->fontMetrics().height() + 2, 1);
    // With a template height of 100, a box 24 high and rows of 18, (100 - 24) / 18 gives 4 rows.
    // At least one row is shown however small the template's height.
    c->setMaxVisibleItems(std::max((listHeight - c->height()) / itemHeight, 1));
    // TextLen includes the terminator, as in TEdit. A drop-down list has no line edit, so the
    // pointer is tested.
    if (TextLen > 1 && c->lineEdit())
        c->lineEdit()->setMaxLength(static_cast<int>(TextLen) - 1);
    // This signal comes for changes made by the program too, which is why SetSelIndex and the item
    // methods hold a Quiet guard.
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [this]() { Notify(CBN_SELCHANGE); });
    // textEdited fires for the user's typing only, so text set by SetWindowText sends no
    // CBN_EDITCHANGE.
    if (c->lineEdit())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this]() { Notify(CBN_EDITCHANGE); });
}

int TComboBox::GetSelIndex() const
{
    QComboBox* c = comboOf(this);
    return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int TComboBox::SetSelIndex(int index)
{
    QComboBox* c = comboOf(this);
    if (!c)
        return CB_ERR;
    Quiet q(*this);
    // Any index out of range clears the selection, whereas the list box ignores one that is too
    // large.
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}

// A drop-down list cannot show free text: there only Title changes, and the selection stays.
void TComboBox::SetWindowText(const char* text)
{
    Title = text ? text : "";
    QComboBox* c = comboOf(this);
    if (c && c->isEditable())
        c->setEditText(qs(Title));
}

std::string TComboBox::GetWindowTextString() const
{
    QComboBox* c = comboOf(this);
    if (!c)
        return Title;
    // What stands in the edit part need not be one of the items. Without an edit part the text is
    // that of the selected item, or empty when none is selected.
    if (c->isEditable())
        return ss(c->currentText());
    return c->currentIndex() >= 0 ? ss(c->itemText(c->currentIndex())) : std::string();
}

LRESULT TComboBox::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CB_ADDSTRING: return AddString(reinterpret_cast<const char*>(lParam));
    case CB_RESETCONTENT: ClearList(); return 0;
    case CB_SETCURSEL: return SetSelIndex(static_cast<int>(wParam));
    case CB_GETCURSEL: return GetSelIndex();
    case CB_GETCOUNT: return GetCount();
    case CB_SELECTSTRING: return SetSelString(reinterpret_cast<const char*>(lParam), static_cast<int>(wParam));
    default: return TControl::DefWindowProc(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

TButton::TButton(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module)
{
    className_ = "BUTTON";
}

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                 TModule* module)
    : TControl(parent, id, text, x, y, w, h, module)
{
    className_ = "BUTTON";
    Attr.Style |= WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::ConnectWidget()
{
    TControl::ConnectWidget();
    auto* b = qobject_cast<QAbstractButton*>(GetHandle());
    // Only push buttons are wired here. Check boxes and radio buttons connect their own handlers
    // and call TControl's version directly, so that one click is reported once.
    if (b && qobject_cast<QPushButton*>(b))
        QObject::connect(b, &QAbstractButton::clicked, b, [this]() { Notify(BN_CLICKED); });
}

// Asks the widget when there is one, and the style bits before that.
bool TButton::IsDefault() const
{
    auto* b = qobject_cast<QPushButton*>(GetHandle());
    return b ? b->isDefault() : (Attr.Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Takes the same way as a click with the mouse, through the clicked signal to BN_CLICKED. A
// disabled button does not react.
void TButton::Click()
{
    auto* b = qobject_cast<QAbstractButton*>(GetHandle());
    if (b && b->isEnabled())
        b->click();
}

LRESULT TButton::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == BM_CLICK) {
        Click();
        return 0;
    }
    return TControl::DefWindowProc(msg, wParam, lParam);
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId, TModule* module) : TButton(parent, resourceId, module) {}

TCheckBox::TCheckBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module)
    : TButton(parent, id, text, x, y, w, h, false, module)
{
    // The TButton constructor has stored a push button type; the old number must be cleared first,
    // or the two would mix into another type.
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
}

void TCheckBox::ConnectWidget()
{
    TControl::ConnectWidget();
    auto* b = qobject_cast<QCheckBox*>(GetHandle());
    if (!b)
        return;
    uint32_t type = Attr.Style & BS_TYPEMASK;
    // Fixed at connection time: changing the type bits afterwards does not change how clicks are
    // handled.
    bool automatic = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
    QObject::connect(b, &QAbstractButton::clicked, b, [this, b, automatic]() {
        if (!automatic) {
            // The program sets the state of a plain check box itself; the click only tells it.
            Quiet q(*this);
            // Qt has already flipped a two-state box when clicked arrives, so flipping it again
            // brings back the state before the click.
            b->setChecked(!b->isChecked());
        }
        Notify(BN_CLICKED);
    });
}

void TCheckBox::SetCheck(unsigned state)
{
    auto* b = qobject_cast<QAbstractButton*>(GetHandle());
    if (!b)
        return;
    Quiet q(*this);
    // The grayed state needs a tristate check box; on others it falls to the else branch and
    // unchecks the button, radio buttons included.
    if (auto* cb = qobject_cast<QCheckBox*>(b); cb && state == BF_GRAYED && cb->isTristate())
        cb->setCheckState(Qt::PartiallyChecked);
    else
        b->setChecked(state == BF_CHECKED);
}

unsigned TCheckBox::GetCheck() const
{
    auto* b = qobject_cast<QAbstractButton*>(GetHandle());
    if (!b)
        return BF_UNCHECKED;
    // Must come before isChecked, which is also true for a partially checked box.
    if (auto* cb = qobject_cast<QCheckBox*>(b); cb && cb->checkState() == Qt::PartiallyChecked)
        return BF_GRAYED;
    return b->isChecked() ? BF_CHECKED : BF_UNCHECKED;
}

LRESULT TCheckBox::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case BM_SETCHECK: SetCheck(static_cast<unsigned>(wParam)); return 0;
    case BM_GETCHECK: return GetCheck();
    default: return TButton::DefWindowProc(msg, wParam, lParam);
    }
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId, TModule* module) : TCheckBox(parent, resourceId, module) {}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module)
    : TCheckBox(parent, id, text, x, y, w, h, module)
{
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}

// Finds the radio buttons that exclude each other, this one included. The template's order and
// WS_GROUP marks decide where they can be had; otherwise the parent's children do.
std::vector<TRadioButton*> TRadioButton::GroupMembers()
{
    std::vector<TRadioButton*> members;
    auto* dialog = dynamic_cast<TDialog*>(GetParentO());
    const platform::res::DialogTemplate* t = dialog ? dialog->GetTemplate() : nullptr;
    auto isRadio = [](const platform::res::ControlTemplate& c) {
        uint32_t type = c.style & BS_TYPEMASK;
        return (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) && c.className == "BUTTON";
    };
    if (t && IsFromTemplate()) {
        const auto& cs = t->controls;
        int at = -1;
        for (size_t i = 0; i < cs.size(); ++i)
            if (cs[i].id == Attr.Id && isRadio(cs[i])) {
                at = static_cast<int>(i);
                break;
            }
        if (at >= 0) {
            int first = at;
            // Walks back to the nearest control with WS_GROUP, or to the first control. With
            // WS_GROUP on controls 0, 2 and 5, a button at 3 gets first = 2 and end = 5, so 2 to 4
            // form the group.
            while (first > 0 && !(cs[static_cast<size_t>(first)].style & WS_GROUP))
                --first;
            size_t end = static_cast<size_t>(at) + 1;
            while (end < cs.size() && !(cs[end].style & WS_GROUP))
                ++end;
            // Labels and other controls may stand within the group and are passed over, as are ids
            // for which the dialog has no TRadioButton.
            for (size_t i = static_cast<size_t>(first); i < end; ++i)
                if (isRadio(cs[i]))
                    if (auto* rb = dynamic_cast<TRadioButton*>(dialog->GetDlgItem(cs[i].id)))
                        members.push_back(rb);
            return members;
        }
    }
    // Without a usable template entry there are no group marks to go by, so all radio buttons of
    // the parent that have a window form one group.
    if (GetParentO())
        for (TWindow* c : GetParentO()->GetChildren())
            if (auto* rb = dynamic_cast<TRadioButton*>(c); rb && rb->IsWindow())
                members.push_back(rb);
    return members;
}

void TRadioButton::ConnectWidget()
{
    TControl::ConnectWidget();
    auto* b = qobject_cast<QRadioButton*>(GetHandle());
    if (!b)
        return;
    bool automatic = (Attr.Style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    QObject::connect(b, &QAbstractButton::clicked, b, [this, b, automatic]() {
        {
            // The guard ends with this block, so the notification after it goes out with the group
            // already in its final state.
            Quiet q(*this);
            if (automatic) {
                for (TRadioButton* other : GroupMembers())
                    if (other != this)
                        other->SetCheck(BF_UNCHECKED);
                // With Qt's exclusivity off, a click on the checked button would clear it; setting
                // it again means a click leaves it checked.
                b->setChecked(true);
            } else {
                b->setChecked(!b->isChecked());
            }
        }
        Notify(BN_CLICKED);
    });
}

TGroupBox::TGroupBox(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module)
{
    // Group boxes share the class name with push buttons. CreateWidget tells them apart by the
    // BS_GROUPBOX type, which has to come with the template's style.
    className_ = "BUTTON";
}
