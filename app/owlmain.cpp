// The program entry: the command line, the run of the application object, and the way back to the
// working directory the program was started in.
#include <QDir>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "pure/cmdline.h"
#include "app/globals.h"
#include "platform/application.h"
#include "pure/textutil.h"

namespace {

// The program's own path, absolute, so that the program directory stays right whatever the
// current directory becomes. A bare name (started through PATH) is found through the system.
std::string programPath(const char* argv0)
{
    const std::string given = argv0 ? argv0 : "";
    if (!given.empty() && given.find('/') != std::string::npos) {
        if (given[0] == '/')
            return given;
        return QDir::cleanPath(QDir::currentPath() + "/" + QString::fromStdString(given)).toStdString();
    }
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return given;
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

int OwlMain(int argc, char** argv)
{
    const std::string path = programPath(argc > 0 ? argv[0] : nullptr);
    std::vector<const char*> args;
    args.push_back(path.c_str());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    const StartOptions options = parseCommandLine(static_cast<int>(args.size()), args.data());
    copyText(cmdLine, options.cmdLine);
    copyText(startDir, options.startDir);
    copyText(argFile, options.argFile);
    copyText(argDevice, options.argDevice);
    argTrace = options.argTrace;

    // A directory too long for the buffer is not remembered: going back to a cut path would be wrong.
    char workDir[PATH_FIELD_SIZE];
    const bool haveWorkDir = ::getcwd(workDir, sizeof workDir) != nullptr;

    dprint("START -> app.run ()");
    {
        auto app = std::make_unique<TApp>();
        app->Run();
    }
    // An early end (another copy, no database, no port) is neither traced nor undone here.
    if (platform::earlyEndStatus() >= 0)
        return platform::earlyEndStatus();
    dprint("END -> app.run ()");
    if (haveWorkDir && ::chdir(workDir) != 0) {
        // Nothing to do about it at the very end of the run.
    }
    return 0;
}
