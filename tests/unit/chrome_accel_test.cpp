// Which key presses an accelerator table turns into commands.
#include "platform/accel.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the one table that all the cases run against. It mixes character entries, which give just
// a code and a command id, with virtual-key entries, whose third field is true and whose later
// flags name the modifiers.
platform::res::AcceleratorTable table()
{
    platform::res::AcceleratorTable t;
    t.name = "10078";
    // Control characters are stored as their codes: 'D' is 0x44, less 0x40 gives 4, so Ctrl+D must
    // yield 1020 even though the event's text is "d".
    t.entries = {
        {4, 1020},                        // "^D"
        {3, 1026},                        // "^C"
        {0x70, 77, true},                 // VK_F1
        {'X', 88, true, true, true},      // Ctrl+Shift+X
        {'a', 99},                        // the character a
        {0x0D, 55, true, false, false, true},  // Alt+Enter
    };
    return t;
}

// One key press and the command id it must give, or -1 when no entry may match. Key and text are
// set separately, so a case can carry a control character with key 0.
struct KeyCase {
    std::string name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    int wantId;
};

class AccelCases : public testing::TestWithParam<KeyCase> {};

// Each case gets a fresh matcher and a hand-built event, so no case depends on another and no
// window is needed.
TEST_P(AccelCases, Match)
{
    const KeyCase& c = GetParam();
    platform::AcceleratorMatcher m(table());
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
    EXPECT_EQ(m.match(e), c.wantId);
}

// Shift is ignored for control characters (Ctrl+Shift+D still gives 1020) but must match exactly
// for virtual keys: Shift+F1 and Ctrl+X both give -1. Case names become part of the test names, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table10078, AccelCases,
    testing::Values(KeyCase{"CtrlD", Qt::Key_D, Qt::ControlModifier, "d", 1020},
                    KeyCase{"CtrlShiftDIsStillControlD", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, "D", 1020},
                    KeyCase{"PlainDIsTyping", Qt::Key_D, Qt::NoModifier, "d", -1},
                    KeyCase{"CtrlAltDIsNot", Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, "", -1},
                    // A terminal-style event that carries the control character itself.
                    KeyCase{"ControlCharacterText", 0, Qt::ControlModifier, QString(QChar(3)), 1026},
                    KeyCase{"CtrlC", Qt::Key_C, Qt::ControlModifier, "c", 1026},
                    KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, "", 77},
                    KeyCase{"ShiftF1NeedsItsOwnEntry", Qt::Key_F1, Qt::ShiftModifier, "", -1},
                    KeyCase{"CtrlShiftX", Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, "X", 88},
                    KeyCase{"CtrlXLacksShift", Qt::Key_X, Qt::ControlModifier, "x", -1},
                    KeyCase{"CharacterA", Qt::Key_A, Qt::NoModifier, "a", 99},
                    KeyCase{"CapitalAIsAnotherCharacter", Qt::Key_A, Qt::ShiftModifier, "A", -1},
                    KeyCase{"KeypadEnterIsReturn", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, "", 55},
                    KeyCase{"AltReturn", Qt::Key_Return, Qt::AltModifier, "", 55}),
    [](const testing::TestParamInfo<KeyCase>& i) { return i.param.name; });

}  // namespace
