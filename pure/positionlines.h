// Splitting a small text file into the lines that are read by their position (the settings and
// profile files). Unlike the record readers, a line that is too long is not refused: it stays one
// line and is cut, so the lines after it keep their positions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The first maxLines lines of text (CR LF or LF ends; a CR before the LF is dropped), each cut to
// lineMax characters. A final line without a line end counts; text ending in a line end has no
// empty line after it.
std::vector<std::string> linesByPosition(std::string_view text, size_t lineMax, size_t maxLines);

// text with a line break at its end dropped, followed by CR LF: a line as a text-mode file holds it.
std::string crlfLine(std::string_view text);
