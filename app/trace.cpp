// The trace file: one stamped line per traced step, only with -T. The file is opened and closed for
// every line so that a trace survives a crash up to the last step written.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/globals.h"
#include "pure/textutil.h"
#include "platform/clock.h"

void dprint(const char* text)
{
    if (argTrace != 1)
        return;
    std::FILE* f = std::fopen("TRACE.TXT", "ab");
    if (f == nullptr)
        return;

    const std::time_t now = static_cast<std::time_t>(platform::clock().calendarSeconds());
    std::tm t{};
    localtime_r(&now, &t);
    char stamp[40];
    formatText(stamp, "%02d/%02d/%4d-%02d:%02d:%02d-> ", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour,
               t.tm_min, t.tm_sec);
    std::fputs(stamp, f);

    // Text mode on the original platform stored every line end as CR LF, those inside the text too.
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            std::fputc('\r', f);
        std::fputc(*p, f);
    }
    std::fputs("\r\n", f);
    std::fclose(f);
}
