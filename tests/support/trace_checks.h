// Readers for the program's trace file: the texts of its lines without their stamps, and a check
// that wanted lines come in order.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <string>
#include <vector>

namespace testsupport {

// The texts of the trace's lines without their stamps; every line must carry one.
inline std::vector<std::string> traceTexts(const std::string& trace)
{
    static const QRegularExpression stamp(R"(^\d\d/\d\d/\d{4}-\d\d:\d\d:\d\d-> )");
    std::vector<std::string> texts;
    for (const QString& l : QString::fromStdString(trace).split("\r\n", Qt::SkipEmptyParts)) {
        const auto m = stamp.match(l);
        EXPECT_TRUE(m.hasMatch()) << l.toStdString();
        texts.push_back(l.mid(m.capturedLength()).toStdString());
    }
    return texts;
}

// True when want appears in have in this order (other entries may come between).
inline ::testing::AssertionResult inOrder(const std::vector<std::string>& have, const std::vector<std::string>& want)
{
    size_t at = 0;
    for (const std::string& w : want) {
        while (at < have.size() && have[at] != w)
            ++at;
        if (at == have.size())
            return ::testing::AssertionFailure() << "missing or out of order: '" << w << "'";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
