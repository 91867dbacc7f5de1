// The lot summary's layout as a table of rows, so that a row's place, label and value are read in
// one line each; the lot lines follow the last row.
#include "pure/lotsummary.h"

#include "pure/textutil.h"
#include "resources/msgids.h"

#include <cstring>

namespace {

// Where the texts of a row stand; row k lies at ROW_TOP + k * ROW_STEP.
constexpr int TITLE_X = 60;
constexpr int TITLE_Y = 15;
constexpr int LABEL_X = 10;
constexpr int COLON_X = 200;
constexpr int VALUE_X = 250;
constexpr int ROW_TOP = 60;
constexpr int ROW_STEP = 20;

// What a row shows as its value.
enum class Field {
    Operation, Device, Algorithm, Profile, DesignFile, Checksum, Pass, Fail,
    OperatorName, OperatorNumber, LotNumber, LotInfo,
};

struct Row {
    int labelId;
    Field field;
    bool masterReplaces;  // "MASTER LOADED" stands in for the value after Load Master
};

constexpr Row ROWS[] = {
    {MSG_SUMMARY_OPERATION, Field::Operation, false},
    {MSG_SUMMARY_DEVICE, Field::Device, false},
    {MSG_ALGORITHM_VERSION, Field::Algorithm, false},
    {MSG_SUMMARY_PROFILE, Field::Profile, true},
    {MSG_SUMMARY_DESIGN_FILE, Field::DesignFile, true},
    {MSG_SUMMARY_CHECKSUM, Field::Checksum, false},
    {MSG_SUMMARY_PASS, Field::Pass, false},
    {MSG_SUMMARY_FAIL, Field::Fail, false},
    {MSG_SUMMARY_OPERATOR_NAME, Field::OperatorName, false},
    {MSG_SUMMARY_OPERATOR_NUMBER, Field::OperatorNumber, false},
    {MSG_SUMMARY_LOT_NUMBER, Field::LotNumber, false},
    {MSG_SUMMARY_LOT_INFO, Field::LotInfo, false},
};

std::string count(long n)
{
    char text[24];
    formatText(text, "%ld", n);
    return text;
}

std::string orEmpty(const char* s) { return s ? s : ""; }

std::string fieldText(const SummaryInputs& in, Field f)
{
    switch (f) {
    case Field::Operation: return orEmpty(in.operationName);
    case Field::Device: return orEmpty(in.device);
    case Field::Algorithm: return orEmpty(in.algoVersion);
    case Field::Profile: return orEmpty(in.profileName);
    case Field::DesignFile: return orEmpty(in.designFile);
    case Field::Checksum: return orEmpty(in.fileChecksum);
    case Field::Pass: return count(in.passCount);
    case Field::Fail: return count(in.failCount);
    case Field::OperatorName: return orEmpty(in.operatorName);
    case Field::OperatorNumber: return orEmpty(in.operatorNumber);
    case Field::LotNumber: return orEmpty(in.lotNumber);
    case Field::LotInfo: return {};  // its lines follow the rows
    }
    return {};
}

}  // namespace

SummaryPlace summaryPlace(int screenWidth, int screenHeight)
{
    const int w8 = screenWidth / 8;
    const int h8 = screenHeight / 8;
    return {w8, h8, 6 * w8, 6 * h8};
}

std::vector<std::string> lotInfoLines(const char* lotInfo)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = lotInfo ? lotInfo : ""; *p && lines.size() < LOT_INFO_MAX_LINES; ++p) {
        if (*p == '\r' || *p == '\n' || *p == '~') {
            if (!line.empty())
                lines.push_back(std::move(line));
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty() && lines.size() < LOT_INFO_MAX_LINES)
        lines.push_back(std::move(line));
    return lines;
}

std::vector<SummaryText> summaryTexts(const SummaryInputs& in, MessageText msg)
{
    std::vector<SummaryText> out;
    char date[16], time[16], title[128];
    const SummaryMoment& m = in.moment;
    formatText(date, "%02d/%02d/%4d", m.month, m.day, m.year);
    formatText(time, "%02d:%02d:%02d", m.hour, m.minute, m.second);
    const std::string titleFormat = msg(MSG_SUMMARY_TITLE);
    // The format is the program's own string-table text, with two %s for date and time.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    formatText(title, sizeof title, titleFormat.c_str(), date, time);
#pragma GCC diagnostic pop
    out.push_back({TITLE_X, TITLE_Y, title});

    const std::string master = msg(MSG_MASTER_LOADED);
    int y = ROW_TOP;
    for (const Row& row : ROWS) {
        out.push_back({LABEL_X, y, msg(row.labelId)});
        out.push_back({COLON_X, y, ":"});
        std::string value = row.masterReplaces && in.masterLoaded ? master : fieldText(in, row.field);
        if (!value.empty())
            out.push_back({VALUE_X, y, std::move(value)});
        if (row.field != Field::LotInfo)
            y += ROW_STEP;
    }
    for (std::string& line : lotInfoLines(in.lotInfo)) {
        out.push_back({VALUE_X, y, std::move(line)});
        y += ROW_STEP;
    }
    return out;
}
