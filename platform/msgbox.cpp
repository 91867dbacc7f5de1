#include "platform/msgbox.h"

#include "platform/application.h"
#include "platform/observer.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "platform/windowwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The box's widget: Esc and the close box answer what the flags allow.
class BoxWidget : public QDialog {
public:
    BoxWidget(QWidget* parent, int escapeResult, int* answer)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              (escapeResult ? Qt::WindowCloseButtonHint : Qt::WindowType(0))),
          escape_(escapeResult), answer_(answer)
    {
    }
    void accept() override {}
    void reject() override {}
    void done(int) override {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier)) {
            e->accept();
            if (escape_)
                *answer_ = escape_;
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (escape_)
            *answer_ = escape_;
    }

private:
    int escape_;
    int* answer_;
};

QDialogButtonBox::StandardButton standardButton(int id)
{
    switch (id) {
    case IDOK: return QDialogButtonBox::Ok;
    case IDCANCEL: return QDialogButtonBox::Cancel;
    case IDABORT: return QDialogButtonBox::Abort;
    case IDRETRY: return QDialogButtonBox::Retry;
    case IDIGNORE: return QDialogButtonBox::Ignore;
    case IDYES: return QDialogButtonBox::Yes;
    case IDNO: return QDialogButtonBox::No;
    default: return QDialogButtonBox::NoButton;
    }
}

QStyle::StandardPixmap iconOf(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION: return QStyle::SP_MessageBoxWarning;
    case MB_ICONASTERISK: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_CustomBase;
    }
}

}  // namespace

namespace platform {

int messageBoxButtons(UINT flags, int ids[3])
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: ids[0] = IDOK, ids[1] = IDCANCEL; return 2;
    case MB_ABORTRETRYIGNORE: ids[0] = IDABORT, ids[1] = IDRETRY, ids[2] = IDIGNORE; return 3;
    case MB_YESNOCANCEL: ids[0] = IDYES, ids[1] = IDNO, ids[2] = IDCANCEL; return 3;
    case MB_YESNO: ids[0] = IDYES, ids[1] = IDNO; return 2;
    case MB_RETRYCANCEL: ids[0] = IDRETRY, ids[1] = IDCANCEL; return 2;
    default: ids[0] = IDOK; return 1;
    }
}

int messageBoxEscapeResult(UINT flags)
{
    int ids[3];
    int n = messageBoxButtons(flags, ids);
    for (int i = 0; i < n; ++i)
        if (ids[i] == IDCANCEL)
            return IDCANCEL;
    return (n == 1 && ids[0] == IDOK) ? IDOK : 0;
}

}  // namespace platform

int MessageBox(TWindow* parent, const char* text, const char* caption, UINT flags)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    int ids[3];
    int n = platform::messageBoxButtons(flags, ids);
    int answer = 0;
    QWidget* owner = parent && parent->IsWindow() ? parent->GetHandle()->window() : nullptr;
    QPointer<BoxWidget> box = new BoxWidget(owner, platform::messageBoxEscapeResult(flags), &answer);
    box->setWindowTitle(QString::fromUtf8(caption ? caption : ""));
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    QStyle::StandardPixmap sp = iconOf(flags);
    if (sp != QStyle::SP_CustomBase) {
        auto* icon = new QLabel(box);
        int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        icon->setPixmap(box->style()->standardIcon(sp).pixmap(size, size));
        icon->setObjectName(QStringLiteral("icon"));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* label = new QLabel(QString::fromUtf8(text ? text : ""), box);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(box);
    int defIndex = static_cast<int>((flags & MB_DEFMASK) >> 8);
    if (defIndex >= n)
        defIndex = 0;
    for (int i = 0; i < n; ++i) {
        QPushButton* b = buttons->addButton(standardButton(ids[i]));
        b->setProperty("sorvikId", ids[i]);
        int id = ids[i];
        QObject::connect(b, &QPushButton::clicked, box, [&answer, id]() { answer = id; });
        b->setAutoDefault(true);
        if (i == defIndex) {
            b->setDefault(true);
            b->setFocus();
        }
    }
    layout->addWidget(buttons);
    bool appModal = (flags & (MB_SYSTEMMODAL | MB_TASKMODAL)) || !owner;
    box->setWindowModality(appModal ? Qt::ApplicationModal : Qt::WindowModal);
    box->show();
    platform::raiseWindow(box);
    box->activateWindow();

    bool announced = false;
    while (!answer && box) {
        platform::processWindowSystemEvents();
        MSG msg;
        bool any = false;
        while (!answer && platform::takeNextMessage(msg, true)) {
            DispatchMessage(msg);
            any = true;
            platform::processWindowSystemEvents();
        }
        if (answer)
            break;
        if (platform::frontIsQuit()) {
            answer = platform::messageBoxEscapeResult(flags);
            if (!answer)
                answer = ids[n - 1];
            break;
        }
        if (any)
            continue;
        if (!announced) {
            announced = true;
            if (auto* o = platform::uiObserver()) {
                int a = o->messageBoxShown(parent, text ? text : "", caption ? caption : "", flags);
                if (a) {
                    answer = a;
                    break;
                }
            }
        }
        platform::announceShownDialogs();
        if (platform::queuedMessageCount() > 0)
            continue;
        platform::waitForNextInput();
    }
    if (box) {
        box->hide();
        platform::deleteWidget(box.data());
    }
    return answer;
}

int TWindow::MessageBox(const char* text, const char* caption, UINT type)
{
    return ::MessageBox(this, text, caption ? caption : GetApplicationObject() ? GetApplicationObject()->GetName() : "",
                        type);
}
