// The help viewer: topics by context number, the contents, one window for every request, and
// what the operator is told when the file or the topic is missing.
#include <QWidget>

#include "platform/msgbox.h"
#include "platform/observer.h"
#include "platform/winhelp.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers message boxes with OK and keeps their texts.
class BoxRecorder : public platform::UiObserver {
public:
    // Returning IDOK answers the box at once, so a test does not wait for an operator.
    int messageBoxShown(TWindow*, const std::string& text, const std::string&, UINT) override
    {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;
};

class HelpTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString html = "<html><head><title>Sorvik Help</title></head><body><h1 id=\"contents\">Contents</h1>";
        // The filler lines give the document enough length below each topic for that topic to be
        // scrolled to the very top of the window, which is where topLine() reads.
        for (int i = 0; i < 80; ++i)
            html += QString("<p>contents line %1</p>").arg(i);
        html += "<h2 id=\"ctx-9\">Open File topic</h2>";
        for (int i = 0; i < 80; ++i)
            html += QString("<p>open file line %1</p>").arg(i);
        // This id sits on a div and not on a heading, so the lookup is also tried on a plain
        // block.
        html += "<div id=\"ctx-15\"><p>Program Device topic</p></div>";
        for (int i = 0; i < 80; ++i)
            html += QString("<p>program line %1</p>").arg(i);
        html += "</body></html>";
        file = dir.filePath("SORVIKW.HLP").toStdString();
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html.toUtf8());
        f.close();
        // The observer is a member of this fixture, so TearDown has to unregister it before the
        // fixture is destroyed.
        platform::setUiObserver(&boxes);
    }
    void TearDown() override
    {
        // The viewer outlives a single WinHelp call; closing it here keeps one test's window from
        // being found open by the next.
        WinHelp(nullptr, file.c_str(), HELP_QUIT, 0);
        platform::setUiObserver(nullptr);
    }

    // The first line the window shows at its top.
    static std::string topLine()
    {
        QTextBrowser* b = platform::helpBrowser();
        if (!b)
            return {};
        // Lets pending events run first, so that the position is read after the scrolling they may
        // cause.
        QTest::qWait(0);
        return b->cursorForPosition(QPoint(4, 4)).block().text().toStdString();
    }

    QTemporaryDir dir;
    std::string file;
    BoxRecorder boxes;
};

TEST_F(HelpTest, ContextAndContentsInOneWindow)
{
    struct Case {
        unsigned command;
        unsigned long context;
        std::string anchor, top;
    };
    QTextBrowser* first = nullptr;
    // Context number N is looked up as the anchor "ctx-N", so 15 gives "ctx-15". The order runs
    // from the end of the document to its start, which makes the reused window scroll back up each
    // time.
    for (const Case& c : {Case{HELP_CONTEXT, 15, "ctx-15", "Program Device topic"},
                          Case{HELP_CONTEXT, 9, "ctx-9", "Open File topic"},
                          Case{HELP_CONTENTS, 0, "contents", "Contents"}}) {
        ASSERT_TRUE(WinHelp(nullptr, file.c_str(), c.command, c.context));
        platform::HelpViewerState s = platform::helpViewerState();
        EXPECT_TRUE(s.open);
        EXPECT_EQ(s.anchor, c.anchor);
        EXPECT_EQ(s.title, "Sorvik Help");
        EXPECT_EQ(topLine(), c.top);
        if (!first)
            first = platform::helpBrowser();
        EXPECT_EQ(platform::helpBrowser(), first) << "one help window, reused";
    }
    EXPECT_TRUE(boxes.texts.empty());

    // A link of the contents (what a click does) moves to its topic in the same document.
    platform::helpBrowser()->setSource(QUrl("#ctx-9"));
    EXPECT_EQ(topLine(), "Open File topic");
    EXPECT_EQ(platform::helpBrowser()->documentTitle().toStdString(), "Sorvik Help");

    ASSERT_TRUE(WinHelp(nullptr, file.c_str(), HELP_QUIT, 0));
    EXPECT_FALSE(platform::helpViewerState().open);
}

TEST_F(HelpTest, UnknownTopicShowsTheContentsAndSaysSo)
{
    // No anchor "ctx-77" exists in the file. The call still succeeds, because the contents are
    // shown in place of the topic.
    ASSERT_TRUE(WinHelp(nullptr, file.c_str(), HELP_CONTEXT, 77));
    EXPECT_EQ(platform::helpViewerState().anchor, "contents");
    EXPECT_EQ(topLine(), "Contents");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("topic"), std::string::npos) << boxes.texts[0];
}

TEST_F(HelpTest, MissingFileIsToldAndOpensNothing)
{
    const std::string missing = dir.filePath("NOFILE.HLP").toStdString();
    // Unlike an unknown topic, a missing file makes the call itself fail; the single message box
    // names the file.
    EXPECT_FALSE(WinHelp(nullptr, missing.c_str(), HELP_CONTEXT, 9));
    EXPECT_FALSE(platform::helpViewerState().open);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("NOFILE.HLP"), std::string::npos) << boxes.texts[0];
}

}  // namespace
