#include "support/operator.h"

#include <cstdlib>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/system.h"
#include "resources/modules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QWidget>

namespace testsupport {

namespace {

Qt::Key qtKey(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
    if (vk >= VK_F1 && vk <= VK_F12)
        return static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1));
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_DELETE: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

// Where a key goes: the focused widget when it is inside the dialog, else the dialog itself.
QWidget* keyTarget(TDialog& d)
{
    QWidget* own = d.GetHandle();
    QWidget* f = QApplication::focusWidget();
    return (f && own && (f == own || own->isAncestorOf(f))) ? f : own;
}

std::string describe(TDialog& d) { return d.GetResourceName() + " \"" + d.GetCaption() + "\""; }

}  // namespace

QWidget* controlWidget(TDialog& dialog, int id)
{
    QWidget* w = dialog.GetDlgItemWidget(id);
    if (!w)
        ADD_FAILURE() << "dialog " << describe(dialog) << " has no control " << id;
    return w;
}

// ---- script steps ----

ScriptedOperator::Script& ScriptedOperator::Script::setText(int id, std::string text)
{
    steps_.push_back([id, text](TDialog& d) {
        if (!d.SetDlgItemText(id, text.c_str()))
            ADD_FAILURE() << "no control " << id << " in " << describe(d);
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::type(int id, std::string keys)
{
    steps_.push_back([id, keys](TDialog& d) {
        QWidget* w = controlWidget(d, id);
        if (!w)
            return;
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w, QString::fromStdString(keys));
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::selectItem(int id, int index)
{
    steps_.push_back([id, index](TDialog& d) {
        QWidget* w = controlWidget(d, id);
        if (auto* l = qobject_cast<QListWidget*>(w))
            l->setCurrentRow(index);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(index);
        else if (w)
            ADD_FAILURE() << "control " << id << " of " << describe(d) << " is no list";
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::doubleClickItem(int id, int index)
{
    steps_.push_back([id, index](TDialog& d) {
        auto* l = qobject_cast<QListWidget*>(controlWidget(d, id));
        if (!l || index < 0 || index >= l->count()) {
            ADD_FAILURE() << "no list item " << index << " in control " << id << " of " << describe(d);
            return;
        }
        l->setCurrentRow(index);
        emit l->itemDoubleClicked(l->item(index));
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::check(int id)
{
    steps_.push_back([id](TDialog& d) {
        if (auto* b = qobject_cast<QAbstractButton*>(controlWidget(d, id)))
            b->click();
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::press(int id)
{
    steps_.push_back([id](TDialog& d) {
        auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
        if (b) {
            if (!b->isEnabled())
                ADD_FAILURE() << "button " << id << " of " << describe(d) << " is disabled";
            b->click();
        } else {
            d.PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED));
        }
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::key(int vk)
{
    steps_.push_back([vk](TDialog& d) {
        if (QWidget* t = keyTarget(d))
            QTest::keyClick(t, qtKey(vk));
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::holdKey(int vk)
{
    steps_.push_back([vk](TDialog&) { platform::setKeyDown(vk, true); });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::releaseKey(int vk)
{
    steps_.push_back([vk](TDialog&) { platform::setKeyDown(vk, false); });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::close()
{
    steps_.push_back([](TDialog& d) {
        if (QWidget* w = d.GetHandle())
            w->close();
    });
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::escape() { return key(VK_ESCAPE); }

ScriptedOperator::Script& ScriptedOperator::Script::then(Action action)
{
    steps_.push_back(std::move(action));
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::times(int n)
{
    remaining_ = n;
    return *this;
}

ScriptedOperator::Script& ScriptedOperator::Script::always()
{
    remaining_ = -1;
    return *this;
}

// ---- the operator ----

ScriptedOperator::ScriptedOperator() { startMs_ = platform::RealClock().nowMs(); }

uint64_t ScriptedOperator::realTimeScale()
{
    const char* v = std::getenv("SORVIK_TEST_TIME_SCALE");
    const long scale = v ? std::strtol(v, nullptr, 10) : 1;
    return scale > 1 ? static_cast<uint64_t>(scale) : 1;
}

ScriptedOperator::~ScriptedOperator()
{
    if (platform::uiObserver() == this)
        platform::setUiObserver(nullptr);
}

ScriptedOperator::Script& ScriptedOperator::onDialog(const std::string& resName)
{
    auto& q = scripts_[resName];
    q.emplace_back();
    q.back().name_ = resName;
    return q.back();
}

void ScriptedOperator::onMessageBox(const std::string& textContains, int answer, const std::string& caption, int times)
{
    boxes_.push_back({textContains, caption, answer, times});
}

void ScriptedOperator::answerUnexpectedWith(int id) { unexpectedAnswer_ = id; }

std::vector<std::string> ScriptedOperator::seenNames() const
{
    std::vector<std::string> names;
    for (const auto& s : seen_)
        names.push_back(s.kind == SeenWindow::Dialog ? s.name : "box:" + s.text);
    return names;
}

std::vector<std::string> ScriptedOperator::unused() const
{
    std::vector<std::string> u;
    for (const auto& [name, q] : scripts_)
        for (const auto& s : q)
            if (s.remaining_ > 0)
                u.push_back(name);
    for (const auto& b : boxes_)
        if (b.remaining > 0)
            u.push_back("box:" + b.text);
    return u;
}

void ScriptedOperator::dialogShown(TDialog& dialog)
{
    SeenWindow s;
    s.kind = SeenWindow::Dialog;
    s.name = dialog.GetResourceName();
    s.caption = dialog.GetCaption();
    if (const auto* t = dialog.GetTemplate())
        for (const auto& c : t->controls)
            if (c.id != -1 && dialog.GetDlgItem(c.id))
                s.texts[c.id] = dialog.GetDlgItemTextString(c.id);
    seen_.push_back(s);
    open_[&dialog] = seen_.size() - 1;

    auto it = scripts_.find(s.name);
    Script* script = nullptr;
    if (it != scripts_.end())
        for (auto& candidate : it->second)
            if (candidate.remaining_ != 0) {
                script = &candidate;
                break;
            }
    if (!script) {
        if (unexpectedAnswer_) {
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(unexpectedAnswer_), BN_CLICKED));
        } else {
            ADD_FAILURE() << "unexpected dialog " << describe(dialog);
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        }
        return;
    }
    if (script->remaining_ > 0)
        --script->remaining_;
    std::vector<Action> steps = script->steps_;
    for (auto& step : steps)
        step(dialog);
}

void ScriptedOperator::dialogClosed(TDialog& dialog, int result)
{
    auto it = open_.find(&dialog);
    if (it == open_.end())
        return;
    seen_[it->second].result = result;
    open_.erase(it);
}

int ScriptedOperator::messageBoxShown(TWindow*, const std::string& text, const std::string& caption, UINT flags)
{
    SeenWindow s;
    s.kind = SeenWindow::MessageBox;
    s.text = text;
    s.caption = caption;
    s.flags = flags;
    int answer = 0;
    for (auto& b : boxes_) {
        if (b.remaining == 0)
            continue;
        if (text.find(b.text) == std::string::npos || (!b.caption.empty() && b.caption != caption))
            continue;
        if (b.remaining > 0)
            --b.remaining;
        answer = b.answer;
        break;
    }
    if (!answer) {
        int ids[3];
        int n = platform::messageBoxButtons(flags, ids);
        if (unexpectedAnswer_) {
            answer = unexpectedAnswer_;
        } else {
            ADD_FAILURE() << "unexpected message box \"" << text << "\" caption \"" << caption << "\"";
            answer = platform::messageBoxEscapeResult(flags);
            if (!answer)
                answer = ids[n - 1];
        }
    }
    s.result = answer;
    seen_.push_back(s);
    return answer;
}

void ScriptedOperator::waiting()
{
    if (timedOut_)
        return;
    if (platform::RealClock().nowMs() - startMs_ <= limitMs_)
        return;
    timedOut_ = true;
    ADD_FAILURE() << "the program still waits after " << limitMs_ << " ms; ending its loops";
    for (auto& [dialog, index] : open_) {
        (void)index;
        const_cast<TDialog*>(dialog)->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    }
    PostQuitMessage(99);
}

// ---- fixture ----

void OperatorTest::SetUp()
{
    platform::setClock(&clock_);
    previousModule_ = &platform::res::module();
    platform::res::setModule(&sorvikwResources());
    platform::resetMessageQueue();
    platform::resetKeyState();
    platform::resetBeepCount();
    platform::setUiObserver(&op);
}

void OperatorTest::TearDown()
{
    platform::setUiObserver(nullptr);
    for (const auto& u : op.unused())
        ADD_FAILURE() << "expected but never shown: " << u;
    platform::resetMessageQueue();
    platform::resetKeyState();
    SetCursor(IDC_ARROW);
    platform::res::setModule(previousModule_);
    platform::setClock(nullptr);
}

void OperatorTest::useModule(const platform::res::ResourceModule& module) { platform::res::setModule(&module); }

}  // namespace testsupport
