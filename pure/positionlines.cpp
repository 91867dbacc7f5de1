// Lines by position for the small files read that way: a long line is cut, never split.
#include "pure/positionlines.h"

std::vector<std::string> linesByPosition(std::string_view text, size_t lineMax, size_t maxLines)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    // The empty remainder after a final line end is not a line, because pos then equals the text
    // size.
    while (pos < text.size() && lines.size() < maxLines) {
        size_t end = text.find('\n', pos);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The CR is already gone here, so it takes none of the lineMax characters; with npos as
        // lineMax, as profilefile::parse passes, nothing is cut.
        lines.emplace_back(line.substr(0, lineMax));
        pos = next;
    }
    return lines;
}

std::string crlfLine(std::string_view text)
{
    // The LF must go first, since it hides the CR before it.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    std::string line(text);
    line += "\r\n";
    return line;
}
