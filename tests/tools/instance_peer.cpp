// A second program for the window-registry and program-start tests.
//
//   testtool_instance_peer publish <class> <title>
//       Publishes one window and runs an event loop. Prints "ready" once published and "activated"
//       each time another program activates the window. Commands on stdin, one per line:
//       "title <text>" renames the window, "block <ms>" keeps the main thread busy for that long
//       (prints "blocking", then "unblocked"), "quit" (or end of input) unpublishes and exits 0.
//   testtool_instance_peer find <class> <title>
//       Looks the window up without ever running an event loop, as a program does before its loop
//       starts; prints "found <title>" and "activate ok" or "activate failed", or "none".
//   testtool_instance_peer record <file> [args...]
//       Writes its arguments, one per line, to <file> (complete when the file appears) and exits.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/clock.h"
#include "platform/instance.h"

namespace {

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int record(int argc, char** argv)
{
    const std::string file = argv[2];
    const std::string part = file + ".part";
    std::FILE* f = std::fopen(part.c_str(), "w");
    if (!f)
        return 1;
    for (int i = 3; i < argc; ++i) {
        std::fputs(argv[i], f);
        std::fputc('\n', f);
    }
    std::fclose(f);
    return std::rename(part.c_str(), file.c_str()) == 0 ? 0 : 1;
}

int publish(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int handle = platform::publishWindow(argv[2], argv[3], [] { say("activated"); });
    say("ready");

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            platform::unpublishWindow(handle);
            app.quit();
            input.setEnabled(false);
            return;
        }
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (line == "quit") {
                platform::unpublishWindow(handle);
                app.quit();
            } else if (line.rfind("title ", 0) == 0) {
                platform::updatePublishedTitle(handle, line.substr(6));
                say("renamed");
            } else if (line.rfind("block ", 0) == 0) {
                say("blocking");
                platform::clock().sleepMs(static_cast<uint32_t>(std::strtoul(line.c_str() + 6, nullptr, 10)));
                say("unblocked");
            }
        }
    });
    return app.exec();
}

int find(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const platform::HWND w = platform::FindWindow(argv[2], argv[3]);
    if (!w) {
        say("none");
        return 0;
    }
    char title[128];
    platform::GetWindowText(w, title, sizeof title);
    std::string line = std::string("found ") + title;
    say(line.c_str());
    say(platform::activateFoundWindow(w) ? "activate ok" : "activate failed");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "record") == 0)
        return record(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "publish") == 0)
        return publish(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "find") == 0)
        return find(argc, argv);
    std::fputs("usage: testtool_instance_peer publish|find <class> <title> | record <file> [args...]\n", stderr);
    return 2;
}
