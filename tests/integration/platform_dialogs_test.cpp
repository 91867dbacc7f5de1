// Every dialog template of both programs opens offscreen, with its client area and each control
// at the pixel rectangle its dialog units give, the dialog font, and its first default button.
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialogunits.h"
#include "resources/modules.h"
#include "support/operator.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct TemplateCase {
    // A getter, not the module itself: the test body and the name generator both call it to reach
    // the module.
    const platform::res::ResourceModule* (*module)();
    std::string name;
};

// Builds one case for each dialog in the two modules' tables, so a template added to either is
// tested without a change here.
std::vector<TemplateCase> allTemplates()
{
    std::vector<TemplateCase> cases;
    auto add = [&](const platform::res::ResourceModule* (*m)()) {
        for (const auto& [name, t] : m()->dialogs)
            cases.push_back({m, name});
    };
    // A lambda without captures converts to the plain function pointer that the case stores.
    add([] { return &sorvikwResources(); });
    add([] { return &setupResources(); });
    return cases;
}

class EveryTemplate : public testsupport::OperatorTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(EveryTemplate, OpensWithItsControlsAtTheConvertedPlaces)
{
    const platform::res::ResourceModule& module = *GetParam().module();
    useModule(module);
    const auto& t = *module.dialog(GetParam().name);

    TFrameWindow frame(nullptr, "owner");
    frame.Attr.X = 0, frame.Attr.Y = 0, frame.Attr.W = 700, frame.Attr.H = 500;
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOWNORMAL);

    TDialog dialog(&frame, t.name.c_str());
    // An ASSERT inside the lambda leaves only the lambda, and a scripted answer might not run at
    // all. Comparing this count at the end catches both for a template that has controls.
    int checked = 0;
    auto inspect = [&](TDialog& d) {
        QWidget* w = d.GetHandle();
        EXPECT_EQ(w->size(), QSize(platform::dialogUnitsToPixelsX(t.cx), platform::dialogUnitsToPixelsY(t.cy)));
        EXPECT_EQ(w->font().pointSize(), 8);
        std::vector<TControl*> controls;
        // Keeps the children that came from the template, in their order, so that index i below
        // means the same control in both lists.
        for (TWindow* c : d.GetChildren())
            if (auto* tc = dynamic_cast<TControl*>(c); tc && tc->IsFromTemplate())
                controls.push_back(tc);
        ASSERT_EQ(controls.size(), t.controls.size());
        bool defaultSeen = false;
        for (size_t i = 0; i < t.controls.size(); ++i) {
            const auto& ct = t.controls[i];
            TRect px = platform::mapDialogRect(ct.x, ct.y, ct.cx, ct.cy);
            QRect g = controls[i]->GetHandle()->geometry();
            EXPECT_EQ(controls[i]->GetId(), ct.id);
            EXPECT_EQ(g.topLeft(), QPoint(px.left, px.top)) << ct.kind << " " << ct.id;
            // An icon static is checked for position but not size. A combo box is checked for
            // width but not height, because its template height includes the drop-down list.
            bool iconStatic = ct.className == "STATIC" && (ct.style & SS_TYPEMASK) == SS_ICON;
            if (ct.className != "COMBOBOX" && !iconStatic) {
                EXPECT_EQ(g.size(), QSize(px.Width(), px.Height())) << ct.kind << " " << ct.id;
            } else if (ct.className == "COMBOBOX") {
                EXPECT_EQ(g.width(), px.Width()) << ct.kind << " " << ct.id;
            }
            if (auto* b = qobject_cast<QPushButton*>(controls[i]->GetHandle()); b && b->isDefault()) {
                EXPECT_FALSE(defaultSeen) << "one default button";
                defaultSeen = true;
            }
            ++checked;
        }
    };

    if (t.style & WS_CHILD) {
        // A child dialog lives inside its parent's client area.
        dialog.Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(dialog.Create());
        EXPECT_FALSE(dialog.GetHandle()->isWindow());
        inspect(dialog);
    } else {
        // Execute() does not return until the dialog is closed, so the inspection is queued to run
        // while it is open, followed by Cancel to end it.
        op.onDialog(t.name).then(inspect).press(IDCANCEL);
        EXPECT_EQ(dialog.Execute(), IDCANCEL);
        EXPECT_FALSE(dialog.IsWindow());
        ASSERT_EQ(op.seen().size(), 1u);
        EXPECT_EQ(op.seen()[0].caption, t.caption);
    }
    EXPECT_EQ(checked, static_cast<int>(t.controls.size()));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EveryTemplate, ::testing::ValuesIn(allTemplates()),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                             // The prefix keeps test names unique when both programs have a dialog
                             // of the same name, since GoogleTest refuses duplicates.
                             return (info.param.module() == &sorvikwResources() ? "sorvikw_" : "setup_") +
                                    info.param.name;
                         });

}  // namespace
