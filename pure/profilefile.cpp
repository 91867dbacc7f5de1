// The profile file's values by line position, and its option words as tables: one row per word a
// family knows, one rule per family kind for what the rows do not hold.
#include "pure/profilefile.h"

#include "pure/filerules.h"
#include "pure/positionlines.h"
#include "pure/textutil.h"

#include <vector>

namespace profilefile {

namespace {

// Lines (0-based) of the values.
constexpr size_t FAMILY_LINE = 2;
constexpr size_t DEVICE_LINE = 4;
constexpr size_t DESIGN_LINE = 6;
constexpr size_t SECURITY_LINE = 9;
constexpr size_t POLARITY_LINE = 12;

using filerules::FamilyKind;

FamilyKind kindOf(std::string_view deviceFamily) { return filerules::familyKind(1, deviceFamily); }

// One row per security word a kind of PLD knows.
struct SecurityRow {
    FamilyKind kind;
    short value;
    std::string_view Words::*word;
};
constexpr SecurityRow SECURITY_ROWS[] = {
    {FamilyKind::Cpld, SECURE_WRITE, &Words::write},
    {FamilyKind::Cpld, SECURE_READ, &Words::read},
    {FamilyKind::Cpld, SECURE_READ_WRITE, &Words::readAndWrite},
    {FamilyKind::Cpld, SECURE_NONE, &Words::no},
    {FamilyKind::OtherPld, SECURE_YES, &Words::yes},
    {FamilyKind::OtherPld, SECURE_NONE, &Words::no},
};

// What a kind does with what its rows do not hold: the option a value is written as (any value
// other than none counts as secured for the kind that has one way only), and whether an unknown
// word keeps the option (else it gives none).
struct KindRule {
    FamilyKind kind;
    bool anySecuredIsYes;
    bool unknownWordKeeps;
};
constexpr KindRule KIND_RULES[] = {
    {FamilyKind::Cpld, false, true},
    {FamilyKind::OtherPld, true, false},
};

const KindRule& ruleOf(FamilyKind kind)
{
    for (const KindRule& r : KIND_RULES)
        if (r.kind == kind)
            return r;
    return KIND_RULES[0];
}

}  // namespace

short isPldFamily(std::string_view family) { return equalIgnoringCase(family, SPROM_FAMILY) ? 0 : 1; }

std::string_view securityWord(std::string_view deviceFamily, short secureOption, const Words& words)
{
    const FamilyKind kind = kindOf(deviceFamily);
    if (ruleOf(kind).anySecuredIsYes && secureOption != SECURE_NONE)
        secureOption = SECURE_YES;
    for (const SecurityRow& r : SECURITY_ROWS)
        if (r.kind == kind && r.value == secureOption)
            return words.*r.word;
    return words.no;
}

short securityValue(std::string_view deviceFamily, std::string_view word, short current, const Words& words)
{
    const FamilyKind kind = kindOf(deviceFamily);
    for (const SecurityRow& r : SECURITY_ROWS)
        if (r.kind == kind && equalIgnoringCase(word, words.*r.word))
            return r.value;
    return ruleOf(kind).unknownWordKeeps ? current : SECURE_NONE;
}

std::string_view polarityWord(short resetPolarity, const Words& words)
{
    return resetPolarity == POLARITY_HIGH ? words.no : words.yes;
}

short polarityValue(std::string_view word, const Words& words)
{
    return equalIgnoringCase(word, words.yes) ? POLARITY_LOW : POLARITY_HIGH;
}

DesignPath splitDesignPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {"", std::string(path)};
    return {std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

std::string designPathLine(std::string_view dir, std::string_view file)
{
    if (file.empty())
        return {};
    std::string line(dir);
    line += '/';
    line += file;
    return line;
}

Parts compose(const Job& job, short isPld, const Comments& c)
{
    const std::string empty;
    Parts p;
    p.part[0] = crlfLine(c.line[0]) + crlfLine(c.line[1]) + crlfLine(job.family);
    p.part[1] = crlfLine(c.line[2]) + crlfLine(job.device);
    p.part[2] = crlfLine(c.line[3]) + crlfLine(designPathLine(job.designDir, job.designFile));
    p.part[3] = crlfLine(c.line[4]) + crlfLine(c.line[5]) + crlfLine(isPld ? job.optionWord : empty) +
                crlfLine(c.line[6]) + crlfLine(c.line[7]) + crlfLine(isPld ? empty : job.optionWord);
    return p;
}

ReadResult parse(std::string_view text)
{
    // Lines are read whole, so that a value too long for its field is seen rather than cut.
    const std::vector<std::string> lines = linesByPosition(text, std::string_view::npos, LINE_COUNT);
    ReadResult r;
    auto fault = [&](ReadStatus status, size_t line) {
        r.status = status;
        r.line = line + 1;
        return r;
    };
    auto fits = [&](size_t line, size_t max) { return lines[line].size() <= max; };

    if (lines.size() <= FAMILY_LINE)
        return fault(ReadStatus::TooFewLines, lines.size());
    if (!fits(FAMILY_LINE, NAME_FIELD_MAX))
        return fault(ReadStatus::FieldTooLong, FAMILY_LINE);
    r.job.family = lines[FAMILY_LINE];
    r.isPld = isPldFamily(r.job.family);

    const size_t needed = r.isPld ? PLD_LINES : SPROM_LINES;
    if (lines.size() < needed)
        return fault(ReadStatus::TooFewLines, lines.size());
    if (!fits(DEVICE_LINE, NAME_FIELD_MAX))
        return fault(ReadStatus::FieldTooLong, DEVICE_LINE);
    r.job.device = lines[DEVICE_LINE];

    const std::string& path = lines[DESIGN_LINE];
    if (path.empty()) {
        r.job.hasDesignDir = false;
    } else {
        DesignPath d = splitDesignPath(path);
        if (d.dir.size() > DIR_FIELD_MAX || d.file.size() > NAME_FIELD_MAX)
            return fault(ReadStatus::FieldTooLong, DESIGN_LINE);
        r.job.designDir = std::move(d.dir);
        r.job.designFile = std::move(d.file);
    }
    r.job.optionWord = lines[r.isPld ? SECURITY_LINE : POLARITY_LINE].substr(0, LINE_TEXT_MAX);
    return r;
}

}  // namespace profilefile
