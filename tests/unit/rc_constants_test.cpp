// The resource compiler and the window layer read style words from two tables of their own; a
// dialog only comes out right when both give every name the same value.
#if defined(SORVIK_HAVE_RCCORE) && __has_include("platform/styles.h")

#include "platform/styles.h"
#include "tools/rc/compiler.h"

#include <gtest/gtest.h>

namespace {

// The check starts from the names listed below, so a style added to both tables is compared only
// once it has an entry here.
TEST(RcConstants, AgreeWithTheWindowLayer)
{
// The # operator takes the name as written, before any macro expansion, so name and value come
// from one word and cannot drift apart. Both sides are compared as int64_t, where the sign counts:
// 0x80000000 held in a negative int would not equal 2147483648.
#define SAME(name) {#name, static_cast<int64_t>(name)}
    struct Case {
        const char* name;
        int64_t value;
    } cases[] = {
        SAME(WS_OVERLAPPED), SAME(WS_POPUP), SAME(WS_CHILD), SAME(WS_MINIMIZE), SAME(WS_VISIBLE),
        SAME(WS_DISABLED), SAME(WS_CLIPSIBLINGS), SAME(WS_CLIPCHILDREN), SAME(WS_MAXIMIZE), SAME(WS_CAPTION),
        SAME(WS_BORDER), SAME(WS_DLGFRAME), SAME(WS_VSCROLL), SAME(WS_HSCROLL), SAME(WS_SYSMENU),
        SAME(WS_THICKFRAME), SAME(WS_GROUP), SAME(WS_TABSTOP), SAME(WS_MINIMIZEBOX), SAME(WS_MAXIMIZEBOX),
        SAME(WS_OVERLAPPEDWINDOW), SAME(WS_POPUPWINDOW), SAME(WS_EX_DLGMODALFRAME), SAME(WS_EX_TOPMOST),
        SAME(DS_ABSALIGN), SAME(DS_SYSMODAL), SAME(DS_SETFONT), SAME(DS_MODALFRAME), SAME(DS_CENTER),
        SAME(ES_LEFT), SAME(ES_CENTER), SAME(ES_RIGHT), SAME(ES_MULTILINE), SAME(ES_UPPERCASE),
        SAME(ES_LOWERCASE), SAME(ES_PASSWORD), SAME(ES_AUTOVSCROLL), SAME(ES_AUTOHSCROLL), SAME(ES_READONLY),
        SAME(ES_WANTRETURN), SAME(ES_NUMBER), SAME(BS_PUSHBUTTON), SAME(BS_DEFPUSHBUTTON), SAME(BS_CHECKBOX),
        SAME(BS_AUTOCHECKBOX), SAME(BS_RADIOBUTTON), SAME(BS_3STATE), SAME(BS_AUTO3STATE), SAME(BS_GROUPBOX),
        SAME(BS_AUTORADIOBUTTON), SAME(BS_TYPEMASK), SAME(SS_LEFT), SAME(SS_CENTER), SAME(SS_RIGHT),
        SAME(SS_ICON), SAME(SS_BLACKRECT), SAME(SS_GRAYRECT), SAME(SS_WHITERECT), SAME(SS_BLACKFRAME),
        SAME(SS_GRAYFRAME), SAME(SS_WHITEFRAME), SAME(SS_SIMPLE), SAME(SS_LEFTNOWORDWRAP), SAME(SS_TYPEMASK),
        SAME(SS_NOPREFIX), SAME(LBS_NOTIFY), SAME(LBS_SORT), SAME(LBS_MULTIPLESEL), SAME(LBS_STANDARD),
        SAME(CBS_SIMPLE), SAME(CBS_DROPDOWN), SAME(CBS_DROPDOWNLIST), SAME(CBS_SORT), SAME(CBS_UPPERCASE),
    };
#undef SAME
    for (const Case& c : cases) {
        // Some styles, such as ES_LEFT, are 0, so a start value of 0 would hide a lookup that
        // writes nothing. The odd negative number cannot pass for any of them.
        int64_t v = -12345;
        // A name that is not known is reported and the loop goes on, so one run shows all the
        // differences.
        EXPECT_TRUE(rc::builtinConstant(c.name, v)) << c.name;
        EXPECT_EQ(v, c.value) << c.name;
    }
}

}  // namespace

#endif
