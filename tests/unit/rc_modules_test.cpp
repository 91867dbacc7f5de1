// The compiled resources of both programs: the menu, accelerators, dialog templates and pictures
// that the frame and the dialogs are built from.
#include "resources/ids.h"
#include "resources/modules.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::res::ControlTemplate;
using platform::res::DialogTemplate;
using platform::res::MenuItem;
using platform::res::ResourceModule;

// WS_CAPTION is two bits, 0x00800000 for the border and 0x00400000 for the dialog frame.
// Comparisons below therefore test against the full value, since a nonzero result of the mask
// could come from a border alone.
constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000;
constexpr uint32_t DS_MODALFRAME = 0x80, DS_SYSMODAL = 0x2;
// The button type is a number in the low four bits, not a set of flags. 9 has bit 0 set just as 1
// has, so testing for BS_DEFPUSHBUTTON without the 0xF mask would count radio buttons as default
// buttons.
constexpr uint32_t BS_TYPEMASK = 0xF, BS_DEFPUSHBUTTON = 0x1, BS_AUTORADIOBUTTON = 0x9;

// Goes by kind because the window class BUTTON also covers radio buttons, check boxes and group
// boxes, which have other sizes.
bool isButton(const ControlTemplate& c)
{
    return c.kind == "PUSHBUTTON" || c.kind == "DEFPUSHBUTTON";
}

// Every menu item as "text=id", a separator as "-", a popup as "text{...}".
std::string flatten(const std::vector<MenuItem>& items)
{
    // Calls itself for the children of a popup, so a popup with one command and a separator reads
    // like "&File{&Open=10, -}". The id of a popup and flags such as greyed or checked do not show
    // in the text; the frame menu test checks those flags separately.
    std::string out;
    for (const MenuItem& it : items) {
        // Every kind of entry adds at least one character, so an empty string really means that no
        // entry has been written yet.
        if (!out.empty())
            out += ", ";
        if (it.flags & platform::res::MF_SEPARATOR_)
            out += "-";
        else if (it.flags & platform::res::MF_POPUP_)
            out += it.text + "{" + flatten(it.children) + "}";
        else
            out += it.text + "=" + std::to_string(it.id);
    }
    return out;
}

TEST(Resources, CommandsMenuAsTheFrameUsesIt)
{
    const auto* menu = sorvikwResources().menu("COMMANDS");
    ASSERT_NE(menu, nullptr);
    // The three top-level popups are read by index below, so the count must hold first.
    ASSERT_EQ(menu->items.size(), 3u);
    // The braces wrap one popup into a list of its own, so a difference is reported per menu and
    // not in one long text for the whole bar.
    EXPECT_EQ(flatten({menu->items[0]}),
              "&File{Select &Device...=1020, -, &Open File...=1201, Save RAM to &File...=1026, "
              "&Append Data...=1030, -, &Save Settings=1017, -, &Profile{&Load...=1101, &Create...=1102, "
              "&Delete...=1103}, -, &Lot Summary...=1009, -, E&xit=1032}");
    EXPECT_EQ(flatten({menu->items[1]}),
              "&Options{&Program Device...=1023, &Verify Device=1024, &Load Master Device=1027, "
              "&Blank Check Device...=1028, &Signature String...=1029, &Device Checksum=1025, -, "
              "&Auto-Calibration...=1007, Diag&nostics...=1006, -, &Reset Programmer=1018, -, "
              "Auto&handler Mode{O&n=1110, -, O&ff=1109}, -, &Communications...=1005, "
              "S&ound{O&n=1015, -, O&ff=1016}}");
    EXPECT_EQ(flatten({menu->items[2]}), "&Help{&Contents=1010, -, &About Sorvik...=1011}");

    // The status-line help finds the three submenus by position.
    EXPECT_EQ(menu->items[0].children.at(8).text, "&Profile");
    // Positions count separators too. In this menu the third separator stands at 11 and
    // Auto&handler Mode follows at 12, so adding or removing any line above a submenu moves it.
    EXPECT_EQ(menu->items[1].children.at(12).text, "Auto&handler Mode");
    EXPECT_EQ(menu->items[1].children.at(15).text, "S&ound");

    // Nothing starts greyed or checked.
    std::vector<const MenuItem*> stack;
    for (const MenuItem& it : menu->items)
        stack.push_back(&it);
    // Walks the tree with a list of pointers in place of recursion; entries at each depth pass
    // through here, submenus included. The pointers lead into the module itself, which the test
    // does not change.
    while (!stack.empty()) {
        const MenuItem* it = stack.back();
        stack.pop_back();
        EXPECT_EQ(it->flags & (platform::res::MF_GRAYED_ | platform::res::MF_DISABLED_ | platform::res::MF_CHECKED_), 0u)
            << it->text;
        for (const MenuItem& c : it->children)
            stack.push_back(&c);
    }
}

TEST(Resources, AcceleratorTableOfTheFrame)
{
    // Resources are keyed by text, so the number has to go through idName before the lookup.
    const auto* table = sorvikwResources().acceleratorTable(platform::res::idName(10078));
    ASSERT_NE(table, nullptr);
    // Ctrl+letter, as the control characters that the letters make.
    const std::map<char, int> expected = {
        {'D', CM_FILESELECTDEVICE}, {'F', CM_FILEDESIGNFILE},  {'C', CM_FILECREATEFILE}, {'A', CM_OPTIONSAPPEND},
        {'P', CM_OPTIONSPROGRAM},   {'V', CM_OPTIONSVERIFY},   {'L', CM_OPTIONSLOAD},    {'B', CM_OPTIONSBLANK},
        {'S', CM_OPTIONSSIGNATURE}, {'K', CM_OPTIONSCHECKSUM}, {'Q', CM_DEVICEINFO},
    };
    std::map<char, int> got;
    for (const auto& a : table->entries) {
        // Ctrl is already contained in the control character, so no modifier flag may be set and
        // the key must not be a virtual key.
        EXPECT_FALSE(a.virtKey || a.control || a.shift || a.alt) << a.key;
        // The range makes the conversion below yield a letter: '@' is 64, so key 4 becomes 68,
        // which is 'D', and 26 becomes 'Z'.
        ASSERT_TRUE(a.key >= 1 && a.key <= 26) << a.key;
        // emplace does not replace an existing entry and reports false, so a letter bound twice is
        // noticed; a plain assignment would keep the last one in silence.
        EXPECT_TRUE(got.emplace(static_cast<char>('@' + a.key), a.id).second) << "key twice: " << a.key;
    }
    // Equality of the maps works both ways: a missing shortcut fails and so does one that the list
    // does not know.
    EXPECT_EQ(got, expected);
}

// Position and size stand in the order of the DIALOG line, x, y, width, height. The kind chooses
// which style bits checkDialogs demands or forbids.
struct DialogCase {
    const char* name;
    int x, y, cx, cy;
    // SysModal asks for the same frame as Popup plus DS_SYSMODAL, NoCaption is a popup without
    // title bar and system menu, and Child is a dialog embedded in another window.
    enum Kind { Popup, SysModal, NoCaption, Child } kind;
};

// Checks each listed dialog of one module against its case and then against rules that hold for
// all of them. An ASSERT in here leaves this function and not the calling test, so a missing
// dialog also ends the check of the cases after it.
void checkDialogs(const ResourceModule& m, const std::vector<DialogCase>& cases)
{
    for (const DialogCase& c : cases) {
        // Puts the dialog name into each failure message of this round, which the comparisons
        // below do not mention themselves.
        SCOPED_TRACE(c.name);
        const DialogTemplate* d = m.dialog(c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->x, c.x);
        EXPECT_EQ(d->y, c.y);
        EXPECT_EQ(d->cx, c.cx);
        EXPECT_EQ(d->cy, c.cy);
        EXPECT_EQ(d->fontName, "MS Sans Serif");
        EXPECT_EQ(d->fontPointSize, 8);
        switch (c.kind) {
        case DialogCase::Child:
            // The mask holds more bits than the expected value: those in the mask alone, here
            // WS_POPUP and WS_CAPTION, must be clear. Bits outside the mask are free.
            EXPECT_EQ(d->style & (WS_CHILD | WS_VISIBLE | WS_POPUP | WS_CAPTION), WS_CHILD | WS_VISIBLE);
            break;
        case DialogCase::NoCaption:
            // Since WS_CAPTION contains the border bit, this also rules out a popup that has a
            // plain WS_BORDER.
            EXPECT_EQ(d->style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME), WS_POPUP | DS_MODALFRAME);
            break;
        case DialogCase::Popup:
        case DialogCase::SysModal:
            EXPECT_EQ(d->style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
            break;
        }
        // Holds for all four kinds, so the flag must be set for SysModal and must be absent
        // everywhere else.
        EXPECT_EQ((d->style & DS_SYSMODAL) != 0, c.kind == DialogCase::SysModal);

        // Default count, seen ids and radio state start afresh for each dialog; the same id may
        // well occur in two dialogs.
        int defaults = 0;
        std::set<int> ids;
        bool inRadioGroup = false;
        for (const ControlTemplate& ctl : d->controls) {
            SCOPED_TRACE(ctl.kind + " " + std::to_string(ctl.id));
            // Every control lies inside its dialog.
            EXPECT_GE(ctl.x, 0);
            EXPECT_GE(ctl.y, 0);
            // A control may touch the edge: in a dialog 188 units wide, a button of width 50 can
            // start at 138 but not at 139.
            EXPECT_LE(ctl.x + ctl.cx, d->cx);
            EXPECT_LE(ctl.y + ctl.cy, d->cy);
            // -1 is the id of controls that are not addressed one by one, so it may repeat; any
            // other id must be unique, or a lookup by id would be ambiguous.
            if (ctl.id != -1) {
                EXPECT_TRUE(ids.insert(ctl.id).second) << "id used twice";
            }
            if (isButton(ctl)) {
                EXPECT_EQ(ctl.cx, 50);
                EXPECT_EQ(ctl.cy, 14);
                if ((ctl.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    ++defaults;
            }
            // Radio buttons form one group: the first starts it and the next control after them ends it.
            bool radio = ctl.className == "BUTTON" && (ctl.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
            // In Windows a group runs from a control with WS_GROUP up to the next one that has it,
            // and automatic radio buttons clear each other within it. So in a run of two radio
            // buttons and a push button the flags must be set, clear, set. A run at the very end
            // of a dialog needs no control to close it.
            if (radio && !inRadioGroup) {
                EXPECT_TRUE(ctl.style & WS_GROUP) << "first radio button starts no group";
            } else if (radio) {
                EXPECT_FALSE(ctl.style & WS_GROUP) << "radio buttons split into two groups";
            } else if (inRadioGroup) {
                EXPECT_TRUE(ctl.style & WS_GROUP) << "control after the radio buttons joins their group";
            }
            // Set after the checks, because until then it must still describe the previous
            // control.
            inRadioGroup = radio;
            // An icon control may have an empty text, which names no picture. A name has to be
            // found in the same module as the dialog.
            if (ctl.kind == "ICON" && !ctl.text.empty()) {
                EXPECT_NE(m.icon(ctl.text), nullptr) << "icon " << ctl.text;
            }
        }
        bool hasButtons = false;
        for (const ControlTemplate& ctl : d->controls)
            hasButtons = hasButtons || isButton(ctl);
        // A dialog with push buttons needs exactly one that answers to Enter; a dialog without
        // them must count none.
        EXPECT_EQ(defaults, hasButtons ? 1 : 0) << "default push buttons";
    }
}

TEST(Resources, EveryApplicationDialog)
{
    // Sizes and places are in dialog units as in the script. A new dialog is covered only once it
    // has a row here.
    checkDialogs(sorvikwResources(), {
                                         {"MAIN_SCREEN", 6, 57, 362, 179, DialogCase::Child},
                                         {"LOG_DIALOG", 47, 68, 249, 138, DialogCase::Popup},
                                         {"IDD_ABOUT", 23, 30, 188, 88, DialogCase::Popup},
                                         {"DEVICE_INFO_DIALOG", 42, 40, 245, 122, DialogCase::SysModal},
                                         {"SELECT_DEVICE_DIALOG", 101, 39, 151, 145, DialogCase::Popup},
                                         {"FEATURE_DIALOG", 57, 82, 220, 77, DialogCase::Popup},
                                         {"SAVE_PROFILE_DIALOG", 39, 74, 194, 148, DialogCase::Popup},
                                         {"POLARITY_DIALOG", 48, 34, 158, 79, DialogCase::Popup},
                                         {"SECURE_DIALOG", 46, 34, 158, 85, DialogCase::Popup},
                                         {"SECURE_VESK_DIALOG", 30, 34, 187, 85, DialogCase::Popup},
                                         {"OPTIONS_DIALOG", 14, 21, 194, 119, DialogCase::Popup},
                                         {"COMM_SETUP_DIALOG", 32, 36, 207, 119, DialogCase::Popup},
                                         {"SETUP_DIALOG", 69, 71, 248, 111, DialogCase::NoCaption},
                                         {"MESSAGE_BOX", 95, 43, 140, 116, DialogCase::Popup},
                                         {"MSG_BOX", 112, 41, 138, 97, DialogCase::Popup},
                                         {"DIAGNOSTICS_DIALOG", 29, 43, 246, 220, DialogCase::Popup},
                                         {"CALIBRATION_DIALOG", 25, 22, 209, 213, DialogCase::Popup},
                                     });
}

TEST(Resources, EveryInstallerDialog)
{
    // MESSAGE_BOX and MSG_BOX exist in both modules with different sizes, so these rows must be
    // checked against the installer's module and cannot be shared with the list above.
    checkDialogs(setupResources(), {
                                       {"DIR_DIALOG", 27, 36, 244, 69, DialogCase::Popup},
                                       {"MESSAGE_BOX", 104, 44, 126, 104, DialogCase::Popup},
                                       {"MSG_BOX", 99, 50, 136, 87, DialogCase::Popup},
                                       {"STATUS_DIALOG", 86, 55, 142, 114, DialogCase::NoCaption},
                                   });
}

// The few controls whose kind and style the code relies on beyond their place.
TEST(Resources, ControlsTheCodeDependsOn)
{
    // styleBits is a minimum: further bits in the control's style do not matter here, unlike in
    // the compiler's own style test, which compares the whole value.
    struct Case {
        const char* dialog;
        int id;
        const char* kind;
        uint32_t styleBits;  // must all be set
    } cases[] = {
        {"MAIN_SCREEN", IDC_MAIN_QUANTITY, "EDITTEXT", 0x00800000 | 0x00010000},    // border, tab stop
        {"SELECT_DEVICE_DIALOG", IDC_SELECT_EDIT, "EDITTEXT", 0x8},                  // upper case
        {"SELECT_DEVICE_DIALOG", IDC_SELECT_LIST, "LISTBOX", 0x1 | 0x00200000},      // notify, vertical scroll
        {"LOG_DIALOG", IDC_LOG_LOTINFO, "EDITTEXT", 0x4},                            // multi-line
        {"COMM_SETUP_DIALOG", IDC_COMM_BAUD, "COMBOBOX", 0x3},                       // drop-down list
        {"COMM_SETUP_DIALOG", IDC_COMM_PORT, "COMBOBOX", 0x3},
        {"CALIBRATION_DIALOG", IDC_CAL_PVSPFRAME, "CONTROL", 0x7},                   // black frame
        {"MESSAGE_BOX", IDC_MESSAGE_ICON, "ICON", 0x3},
        {"MSG_BOX", IDC_MSGBOX_ICON, "ICON", 0x3},
    };
    for (const Case& c : cases) {
        const DialogTemplate* d = sorvikwResources().dialog(c.dialog);
        ASSERT_NE(d, nullptr) << c.dialog;
        const ControlTemplate* found = nullptr;
        // The pointer stays valid after the loop because it leads into the module's list. With an
        // id used twice the last control would win, which the check for unique ids in checkDialogs
        // excludes.
        for (const ControlTemplate& ctl : d->controls)
            if (ctl.id == c.id)
                found = &ctl;
        ASSERT_NE(found, nullptr) << c.dialog << " " << c.id;
        EXPECT_EQ(found->kind, c.kind) << c.dialog << " " << c.id;
        EXPECT_EQ(found->style & c.styleBits, c.styleBits) << c.dialog << " " << c.id;
    }
    // The one dialog that keeps its own texts.
    const DialogTemplate* info = sorvikwResources().dialog("DEVICE_INFO_DIALOG");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->caption, "Device Information");
    std::map<int, std::string> texts;
    // Controls that share an id overwrite each other here, which does not matter for the three
    // labels read below, as each has its own id. An id that is missing gives an empty text and so
    // a failed comparison, not a crash.
    for (const ControlTemplate& ctl : info->controls)
        texts[ctl.id] = ctl.text;
    EXPECT_EQ(texts[IDC_DEVINFO_STATELABEL], "State (CPLD Secured, 00-RD/WR, 01-WR, 02-RD, 03-Unsecured)");
    EXPECT_EQ(texts[IDC_DEVINFO_STATELABEL2], "          (SPROM Rst. Pol., 00-LOW, 01-HIGH)");
    EXPECT_EQ(texts[IDC_DEVINFO_DEVICEIDLABEL], "Device ID or Product Code");
}

QImage decode(const std::vector<uint8_t>& bytes, const char* format)
{
    // Copies the bytes, and the buffer and the reader each point to the object declared before
    // them. The order of the declarations therefore matters: they are destroyed in reverse, so
    // none outlives what it reads from.
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The returned image owns its pixels and may outlive the local buffer. Data that cannot be
    // decoded gives a null image, which the callers have to test for.
    return reader.read();
}

int bitsPerPixel(const std::vector<uint8_t>& bmp)
{
    // The bit count is a little-endian 16-bit field at offset 28: 14 bytes of file header plus 14
    // bytes into the info header. Bytes 04 00 give 4. It is read from the file because QImage has
    // no format with 4 bits per pixel and would report another depth. Data too short to hold byte
    // 29 gives 0, which fails the comparison with 4.
    return bmp.size() > 29 ? bmp[28] | (bmp[29] << 8) : 0;
}

TEST(Resources, PicturesDecodeAtTheirSizes)
{
    const ResourceModule& m = sorvikwResources();
    // Each button picture is stored under the number of the command it stands for, so the command
    // id is all that is needed to find it.
    for (int id : {CM_FILESELECTDEVICE, CM_FILEDESIGNFILE, CM_FILEPROFILELOAD, CM_FILECREATEFILE, CM_OPTIONSAPPEND,
                   CM_OPTIONSPROGRAM, CM_OPTIONSVERIFY, CM_OPTIONSLOAD, CM_OPTIONSBLANK, CM_OPTIONSCHECKSUM,
                   CM_OPTIONSSIGNATURE, CM_ABORTOPERATION}) {
        const auto* b = m.bitmap(platform::res::idName(id));
        ASSERT_NE(b, nullptr) << id;
        QImage img = decode(b->data, "BMP");
        ASSERT_FALSE(img.isNull()) << id;
        EXPECT_EQ(img.size(), QSize(20, 20)) << id;
        EXPECT_EQ(bitsPerPixel(b->data), 4) << id;
    }
    // The twelve pictures above and the logo make 13; a picture that nobody listed would raise the
    // count and fail here.
    EXPECT_EQ(m.bitmaps.size(), 13u) << "twelve button glyphs and the logo";

    const auto* logo = m.bitmap("LOGO_BMP");
    ASSERT_NE(logo, nullptr);
    QImage img = decode(logo->data, "BMP");
    // A null image has size 0 by 0, so a logo that cannot be decoded fails here without a separate
    // check.
    EXPECT_EQ(img.size(), QSize(323, 200));
    EXPECT_EQ(bitsPerPixel(logo->data), 4);

    // Both programs carry the icon under the same name, each in its own module.
    for (const ResourceModule* mod : {&sorvikwResources(), &setupResources()}) {
        const auto* icon = mod->icon("DOVREL_ICON");
        ASSERT_NE(icon, nullptr);
        QImage ico = decode(icon->data, "ICO");
        ASSERT_FALSE(ico.isNull());
        EXPECT_EQ(ico.size(), QSize(32, 32));
        EXPECT_TRUE(ico.hasAlphaChannel()) << "the icon's mask makes its corners transparent";
    }
}

TEST(Resources, StringTablesAreIncluded)
{
    // Texts with quotes, tabs or line breaks come through the generated source unchanged.
    const std::string* caption = sorvikwResources().string(3000);
    // The lookup returns a pointer, so it has to be checked before the text is read through it.
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(*caption, "Dovrel Sorvik Programmer");
    const std::string* overwrite = setupResources().string(1010);
    ASSERT_NE(overwrite, nullptr);
    // The line break is a real newline character in the stored text, not a backslash and an n.
    EXPECT_EQ(*overwrite, "Sorvik files found in selected directory.\nOverwrite existing files?");
    // An id that is not in the table gives a null pointer, which a caller can tell apart from an
    // empty text.
    EXPECT_EQ(sorvikwResources().string(64999), nullptr);
}

TEST(Resources, InstalledModuleAndLookups)
{
    // The installed module is shared by the whole process, so the one found here is remembered and
    // put back at the end.
    const ResourceModule* before = &platform::res::module();
    platform::res::setModule(&setupResources());
    EXPECT_NE(platform::res::module().dialog("STATUS_DIALOG"), nullptr);
    // Lookups go to the installed module alone; the main window of the programmer must not be
    // found while the installer's resources are in place.
    EXPECT_EQ(platform::res::module().dialog("MAIN_SCREEN"), nullptr);
    platform::res::setModule(&sorvikwResources());
    EXPECT_NE(platform::res::module().dialog("MAIN_SCREEN"), nullptr);
    EXPECT_EQ(platform::res::module().menu("NOMENU"), nullptr);
    // Compares addresses, not contents: the text "1020" and the number passed through idName must
    // lead to the very same picture object.
    EXPECT_EQ(platform::res::module().bitmap("1020"), sorvikwResources().bitmap(platform::res::idName(1020)));
    EXPECT_EQ(platform::res::idName(-1), "-1");
    // The checks above are EXPECTs, which do not leave the test on failure, so this line is
    // reached and later tests find the module they started with.
    platform::res::setModule(before);
}

}  // namespace
