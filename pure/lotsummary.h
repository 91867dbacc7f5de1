// The printed lot summary as positioned texts: where its window stands on the screen, the title
// line, the twelve labelled rows and the lot-information lines. Kept free of any window so that the
// layout, the "MASTER LOADED" substitution and the line-breaking of the lot information can be
// checked on their own; the summary window only draws what this returns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The summary window's place: an eighth of the screen in from the top-left, six eighths in size.
struct SummaryPlace {
    int x, y, w, h;
};
SummaryPlace summaryPlace(int screenWidth, int screenHeight);

// The calendar moment the summary is drawn at.
struct SummaryMoment {
    int month, day, year, hour, minute, second;
};

// Everything the summary shows, as the frame and the job record hold it.
struct SummaryInputs {
    const char* operationName = "";
    const char* device = "";
    const char* algoVersion = "";
    const char* profileName = "";
    const char* designFile = "";
    const char* fileChecksum = "";
    long passCount = 0;
    long failCount = 0;
    const char* operatorName = "";
    const char* operatorNumber = "";
    const char* lotNumber = "";
    const char* lotInfo = "";
    bool masterLoaded = false;
    SummaryMoment moment{};
};

// One text of the summary with its top-left corner in the window's logical units.
struct SummaryText {
    int x, y;
    std::string text;
};

// Where the icon goes.
constexpr int SUMMARY_ICON_X = 10;
constexpr int SUMMARY_ICON_Y = 5;
// The most lot-information lines printed.
constexpr size_t LOT_INFO_MAX_LINES = 6;

// The texts of the message ids the summary uses, from the string table.
using MessageText = std::string (*)(int id);

// Every text of the summary, title first, then row by row (label, ":", value), the lot-information
// lines last.
std::vector<SummaryText> summaryTexts(const SummaryInputs& in, MessageText msg);

// The lot information's printed lines: CR, LF and "~" all break a line, runs of them count as one
// and leading ones are skipped, so no line is empty; at most LOT_INFO_MAX_LINES.
std::vector<std::string> lotInfoLines(const char* lotInfo);
