#include "platform/winhelp.h"

#include "platform/msgbox.h"


#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The help window is a top-level window of its own, like a separate help program: it outlives the
// dialog that asked for it and does not keep the program running when the main window closes.
class HelpWindow : public QWidget {
public:
    HelpWindow()
    {
        // Closing it only hides it; HELP_QUIT or the end of the program removes it.
        setAttribute(Qt::WA_QuitOnClose, false);
        setObjectName("helpWindow");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        browser = new QTextBrowser(this);
        browser->setObjectName("helpBrowser");
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(false);
        layout->addWidget(browser);
        resize(560, 480);
    }

    // Reads the file again when it is another one or has changed since.
    bool load(const QString& path)
    {
        QFileInfo info(path);
        if (path == loadedPath && info.lastModified() == loadedStamp)
            return true;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray data = f.readAll();
        QStringDecoder decoder(QStringConverter::encodingForHtml(data).value_or(QStringConverter::Utf8));
        const QString html = decoder.decode(data);
        browser->document()->setMetaInformation(QTextDocument::DocumentUrl,
                                                QUrl::fromLocalFile(info.absoluteFilePath()).toString());
        browser->setSearchPaths({info.absolutePath()});
        browser->setHtml(html);
        loadedPath = path;
        loadedStamp = info.lastModified();
        QString title = browser->documentTitle();
        setWindowTitle(title.isEmpty() ? info.fileName() : title);
        return true;
    }

    bool hasAnchor(const QString& name) const
    {
        for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorNames().contains(name))
                    return true;
            }
        }
        return false;
    }

    void showAnchor(const QString& name)
    {
        show();
        raise();
        activateWindow();
        browser->scrollToAnchor(name);
        anchor = name;
    }

    QTextBrowser* browser = nullptr;
    QString loadedPath;
    QDateTime loadedStamp;
    QString anchor;
    std::string file;
};

QPointer<HelpWindow> g_window;

HelpWindow* window(bool create)
{
    if (!g_window && create) {
        g_window = new HelpWindow;
        // Help closes with the program, as a help program would on its owner's exit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_window.data(), &QObject::deleteLater);
    }
    return g_window.data();
}

void tellOperator(TWindow* owner, const QString& text)
{
    platform::systemMessage(owner, text.toStdString(), QCoreApplication::translate("WinHelp", "Help").toStdString());
}

}  // namespace

bool WinHelp(TWindow* owner, const char* helpFile, unsigned command, unsigned long data)
{
    if (command == HELP_QUIT) {
        if (HelpWindow* w = window(false)) {
            g_window = nullptr;
            w->hide();
            w->deleteLater();
        }
        return true;
    }
    if (command != HELP_CONTEXT && command != HELP_CONTENTS)
        return false;

    const QString path = QString::fromLocal8Bit(helpFile ? helpFile : "");
    HelpWindow* w = window(true);
    if (!w->load(path)) {
        if (w->loadedPath.isEmpty())
            w->hide();
        tellOperator(owner, QCoreApplication::translate("WinHelp", "Cannot open the help file %1.")
                                .arg(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName()));
        return false;
    }
    w->file = path.toStdString();

    if (command == HELP_CONTENTS) {
        w->showAnchor(w->hasAnchor("contents") ? QStringLiteral("contents") : QString());
        if (w->anchor.isEmpty()) {
            w->browser->moveCursor(QTextCursor::Start);
            w->browser->ensureCursorVisible();
            w->anchor = QStringLiteral("contents");
        }
        return true;
    }

    const QString name = QStringLiteral("ctx-%1").arg(data);
    if (!w->hasAnchor(name)) {
        // As a help program does for an unknown context: the contents, and a word why.
        w->showAnchor(w->hasAnchor("contents") ? QStringLiteral("contents") : QString());
        w->anchor = QStringLiteral("contents");
        tellOperator(owner, QCoreApplication::translate("WinHelp", "The help topic does not exist."));
        return true;
    }
    w->showAnchor(name);
    return true;
}

namespace platform {

HelpViewerState helpViewerState()
{
    HelpViewerState s;
    HelpWindow* w = window(false);
    if (!w || !w->isVisible())
        return s;
    s.open = true;
    s.file = w->file;
    s.anchor = w->anchor.toStdString();
    s.title = w->windowTitle().toStdString();
    return s;
}

void systemMessage(TWindow* owner, const std::string& text, const std::string& caption)
{
    ::MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

QTextBrowser* helpBrowser()
{
    HelpWindow* w = window(false);
    return w ? w->browser : nullptr;
}

}  // namespace platform
