// Texts the chrome makes: the gauge's percentage and the file dialog's filters.
#include <QWidget>

#include "platform/filedialog.h"
#include "platform/gauge.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GaugeText, FormatTable)
{
    struct Case {
        const char* format;
        int value;
        const char* want;
    };
    for (Case c : {Case{"%d%%", 45, "45%"}, Case{"%d%%", 0, "0%"}, Case{"%d%%", 100, "100%"}, Case{"%d", -3, "-3"},
                   Case{"%%d", 7, "%d"}, Case{"%x%d", 7, "%x7"}, Case{"100%", 1, "100%"}, Case{"", 5, ""}}) {
        EXPECT_EQ(platform::formatGaugeText(c.format, c.value), c.want) << c.format << " " << c.value;
    }
}

TEST(FileFilters, PairsFromTheBarSeparatedForm)
{
    auto f = platform::parseFileFilters("SPROM Files (*.mcs;*.exo;*.tek)|*.mcs;*.exo;*.tek|AllFiles (*.*)|*.*|");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].description, "SPROM Files (*.mcs;*.exo;*.tek)");
    EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.mcs", "*.exo", "*.tek"}));
    EXPECT_EQ(f[1].patterns, (std::vector<std::string>{"*.*"}));

    // A description left without patterns, and an empty pattern, give no filter.
    EXPECT_EQ(platform::parseFileFilters("Profiles|*.pro|Dangling").size(), 1u);
    EXPECT_TRUE(platform::parseFileFilters("Nothing||").empty());
    EXPECT_TRUE(platform::parseFileFilters("").empty());
}

// What a filter lets through, with the wildcard rules the file dialog's model applies.
std::vector<std::string> passing(const platform::FileFilter& f, const std::vector<std::string>& names)
{
    const std::string q = platform::qtNameFilter(f);
    const size_t open = q.rfind('(');
    const std::string inside = q.substr(open + 1, q.size() - open - 2);
    std::vector<QRegularExpression> res;
    for (const QString& p : QString::fromStdString(inside).split(' ', Qt::SkipEmptyParts))
        res.emplace_back(QRegularExpression::wildcardToRegularExpression(p));
    std::vector<std::string> out;
    for (const std::string& n : names) {
        for (const auto& re : res) {
            if (re.match(QString::fromStdString(n)).hasMatch()) {
                out.push_back(n);
                break;
            }
        }
    }
    return out;
}

TEST(FileFilters, MatchWithoutRegardToCase)
{
    const std::vector<std::string> names{"TEST.MCS", "a.exo", "b.Tek", "c.jed", "noext", "d.mcs.bak"};
    auto f = platform::parseFileFilters("SPROM|*.mcs;*.exo;*.tek|All|*.*|");
    EXPECT_EQ(passing(f[0], names), (std::vector<std::string>{"TEST.MCS", "a.exo", "b.Tek"}));
    EXPECT_EQ(passing(f[1], names), names) << "*.* takes files without an extension too";
    // The dialog shows the description only; it keeps its own pattern text.
    EXPECT_EQ(platform::qtNameFilter(f[0]).rfind("SPROM (", 0), 0u);
}

}  // namespace
