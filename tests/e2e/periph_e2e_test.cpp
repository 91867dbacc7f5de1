// The real program under Xvfb against sorvik-sim: File > Lot Summary asks for the lot, prints the
// summary through the print dialog into a PDF file (SORVIK_PRINT_PDF), and the page holds the
// operator, the lot and the counts; Help > About opens the about box after a fresh handshake.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "support/e2e_fixture.h"
#include "support/pdf_text.h"

namespace {

using testsupport::slurp;
using testsupport::waitFor;

class PeriphE2E : public testsupport::E2EFixture {
protected:
    void TearDown() override
    {
        unsetenv("SORVIK_PRINT_PDF");
        testsupport::E2EFixture::TearDown();
    }
    void focus(const std::string& window) { xdotool({"windowfocus", "--sync", QString::fromStdString(window)}); }
};

TEST_F(PeriphE2E, LotSummaryPrintedToPdfHoldsOperatorLotAndCounts)
{
    const QString pdf = tmp.filePath("summary.pdf");
    setenv("SORVIK_PRINT_PDF", pdf.toLocal8Bit().constData(), 1);
    const std::string window = startAndWaitForTheProgrammer(app);
    ASSERT_FALSE(window.empty());
    focus(window);

    keys({"alt+f", "l"});
    ASSERT_TRUE(waitForWindow("Lot Summary")) << "no lot-information dialog";
    platform::clock().sleepMs(300);
    // The focus starts in the operator-name field; Enter in the lot information breaks the line.
    type("Ada Lovelace");
    keys({"Tab"});
    type("1815");
    keys({"Tab"});
    type("LOT42");
    keys({"Tab"});
    type("firstline");
    keys({"Return"});
    type("secondline");
    // From the last field the tab order comes round to OK.
    keys({"Tab", "space"});
    ASSERT_TRUE(waitFor([&] { return windowsTitled("Lot Summary").empty(); }, 10000));

    ASSERT_TRUE(waitForWindow("Print")) << "no print dialog";
    platform::clock().sleepMs(500);
    keys({"Return"});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(pdf) && !testsupport::pdfText(pdf).empty(); }, 20000))
        << "nothing printed";
    const std::string text = testsupport::pdfText(pdf);
    for (const char* want : {"Operator Name", "Ada Lovelace", "Operator Number", "1815", "Lot Number", "LOT42",
                             "Lot Information", "firstline", "secondline", "Pass", "Fail"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    EXPECT_TRUE(app.running());
}

TEST_F(PeriphE2E, AboutBoxAfterAFreshHandshake)
{
    startSimulator({"--transcript", tmp.filePath("transcript.txt"), "--firmware", "3.90"});
    const std::string window = startAndWaitForTheProgrammer(app);
    ASSERT_FALSE(window.empty());
    focus(window);
    platform::clock().sleepMs(500);

    keys({"alt+h", "a"});
    ASSERT_TRUE(waitForWindow("About Sorvik")) << "no about box";
    platform::clock().sleepMs(300);
    keys({"Return"});
    ASSERT_TRUE(waitFor([&] { return windowsTitled("About Sorvik").empty(); }, 10000));
    EXPECT_TRUE(app.running());

    // The box came after a handshake of its own: the last exchange of the session is the version
    // record (firmware 3.90: digits 0 3 9 0) and the adapter query.
    app.stop();
    stopSimulator();
    const QString transcript = QString::fromStdString(slurp(tmp.filePath("transcript.txt")));
    const int lastHandshake = transcript.lastIndexOf(QRegularExpression(R"(PC->SIM\s+30 '0')"));
    ASSERT_GE(lastHandshake, 0) << transcript.toStdString();
    const QString tail = transcript.mid(lastHandshake);
    EXPECT_TRUE(tail.contains(QRegularExpression(R"(SIM->PC\s+00 [^\n]*\n[^\n]*SIM->PC\s+03 [^\n]*\n[^\n]*SIM->PC\s+09 [^\n]*\n[^\n]*SIM->PC\s+00 )")))
        << tail.toStdString();
    EXPECT_TRUE(tail.contains(QRegularExpression(R"(PC->SIM\s+32 '2')"))) << tail.toStdString();
    EXPECT_FALSE(tail.mid(1).contains(QRegularExpression(R"(PC->SIM\s+(3[3-9A]|[4-7][0-9A-F]) )"))) << tail.toStdString();
}

}  // namespace
