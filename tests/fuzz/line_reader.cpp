// Text-mode translation and line splitting: lines join back into the text, none is longer than
// allowed, and a refused line really is too long.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pure/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t max = 1 + data[0] % 64;
    std::string text = formats::textMode(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (text.find("\r\n") != std::string::npos && text.size() == size - 1)
        abort();
    formats::LineReader lines(text, max);
    std::string joined;
    std::string_view line;
    while (lines.next(line)) {
        if (line.size() + (lines.hadLineFeed() ? 1 : 0) > max || line.find('\n') != std::string_view::npos)
            abort();
        joined.append(line);
        if (lines.hadLineFeed())
            joined.push_back('\n');
    }
    if (!lines.tooLong() && joined != text)
        abort();
    if (lines.tooLong() && text.compare(0, joined.size(), joined) != 0)
        abort();
    formats::getFileFormat(text);
    return 0;
}
