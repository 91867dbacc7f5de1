// Bounded text copies for the program's fixed-size text fields. The field sizes decide where a text
// is cut, so every copy into such a field goes through these helpers and never past its end.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

// Copies src into dst[size], cutting it to size - 1 characters; dst always ends in NUL (when size is
// not 0). A null src copies the empty text. Returns true when the whole text fit.
bool copyText(char* dst, size_t size, const char* src);

// Appends src to the text in dst[size] as far as it fits; dst always ends in NUL. A dst without a
// NUL inside its size is first cut to size - 1. Returns true when the whole of src fit.
bool appendText(char* dst, size_t size, const char* src);

// printf-style formatting into dst[size], cut to size - 1 characters and always NUL-terminated.
// A null format gives the empty text. Returns true when the whole result fit.
bool formatTextV(char* dst, size_t size, const char* format, va_list args);
bool formatText(char* dst, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The same for arrays, which carry their own size.
template <size_t N>
inline bool copyText(char (&dst)[N], const char* src)
{
    return copyText(dst, N, src);
}

template <size_t N>
inline bool appendText(char (&dst)[N], const char* src)
{
    return appendText(dst, N, src);
}

template <size_t N>
inline bool formatText(char (&dst)[N], const char* format, ...) __attribute__((format(printf, 2, 3)));

template <size_t N>
inline bool formatText(char (&dst)[N], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool fit = formatTextV(dst, N, format, args);
    va_end(args);
    return fit;
}

// True when a and b are the same text but for the case of their ASCII letters.
bool equalIgnoringCase(std::string_view a, std::string_view b);
