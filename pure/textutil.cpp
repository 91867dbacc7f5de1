#include "pure/textutil.h"

#include <cctype>
#include <cstdio>
#include <cstring>

bool copyText(char* dst, size_t size, const char* src)
{
    if (size == 0)
        return src == nullptr || *src == '\0';
    if (src == nullptr)
        src = "";
    size_t n = strnlen(src, size);
    bool fit = n < size;
    if (!fit)
        n = size - 1;
    memmove(dst, src, n);  // memmove: callers may copy a text onto a part of itself
    dst[n] = '\0';
    return fit;
}

bool appendText(char* dst, size_t size, const char* src)
{
    if (size == 0)
        return src == nullptr || *src == '\0';
    size_t used = strnlen(dst, size);
    if (used == size) {
        used = size - 1;
        dst[used] = '\0';
    }
    return copyText(dst + used, size - used, src);
}

bool formatTextV(char* dst, size_t size, const char* format, va_list args)
{
    if (size == 0)
        return false;
    if (format == nullptr) {
        dst[0] = '\0';
        return true;
    }
    int n = vsnprintf(dst, size, format, args);
    if (n < 0) {
        dst[0] = '\0';
        return false;
    }
    return static_cast<size_t>(n) < size;
}

bool formatText(char* dst, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool fit = formatTextV(dst, size, format, args);
    va_end(args);
    return fit;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (std::toupper(x) != std::toupper(y))
            return false;
    }
    return true;
}
