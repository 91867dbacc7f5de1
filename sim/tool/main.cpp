// sorvik-sim: the simulated programmer on a pseudo-terminal, in real time. The PC side opens the
// pty's slave like a serial port; the line rate it sets there is the rate its bytes are "sent" at.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "sim/operations.h"
#include "sim/programming.h"
#include "sim/protocol.h"
#include "sim/calibration.h"
#include "sim/diagnostics.h"
#include "sim/simulator.h"
#include "sim/transfer.h"

namespace {

const char USAGE[] =
    "usage: sorvik-sim [options]\n"
    "\n"
    "A simulated programmer on a pseudo-terminal. The first line on stdout is the path of the pty's\n"
    "slave side, which the PC program opens as its serial port.\n"
    "\n"
    "  --link PATH             also make PATH a symbolic link to the pty (a dangling link there, or\n"
    "                          one to another pty, is replaced; the link is removed on exit)\n"
    "  --firmware D.DD         firmware version in the version record (default 4.30)\n"
    "  --second D.DD           second version number (default 1.00)\n"
    "  --algorithm D.DD        algorithm version; 0 means no algorithm loaded (default 1.00)\n"
    "  --version-byte N        byte 0 of the version record (default 1)\n"
    "  --adapter N             socket adapter id (default 1; 139 = the 44-pin adapter, 255 = no\n"
    "                          adapter)\n"
    "  --gate-array-status N   status that answers a good gate-array configuration (default 0);\n"
    "                          none: no status at all\n"
    "  --max-baud RATE         highest rate the rate command may switch to (default 38400)\n"
    "  --reset-reply N         the byte that answers a reset pulse (default 6)\n"
    "  --adapter-ack N         acknowledge byte of the adapter-id read (default 6)\n"
    "  --handler-ack N         acknowledge byte of the handler-mode commands M and Q (default 6)\n"
    "  --response-delay MS     extra processing time before every reply (default 0)\n"
    "  --turnaround US         the programmer's own time before every reply (default 200)\n"
    "  --settle MS             deaf time after a rate switch (default 100)\n"
    "  --boot MS               deaf time after a reset, before its answer (default 10)\n"
    "  --reset-space MS        line at space this long resets the programmer (default 20)\n"
    "  --device FILE           load the device in the socket from FILE (raw bytes)\n"
    "  --ram FILE              on exit, write data RAM (banks 0, 1, 2: 192 KB raw) to FILE\n"
    "  --transcript FILE       on exit, write every byte of the session with its times to FILE\n"
    "  --device-out FILE       on exit, write the contents of the device in the socket to FILE\n"
    "  --series LIST           devices to feed into the socket one after another, comma-separated:\n"
    "                          blank, programmed, fail@ADDRESS (programming stops there) or missing;\n"
    "                          the part handler takes the next for each part, SIGUSR1 before its\n"
    "                          start request\n"
    "  --part-size BYTES       size of the devices of --series (default 131072)\n"
    "  --program-ms MS         time the programming command works on a device (default 300)\n"
    "\n"
    "The socket and the part handler:\n"
    "  --not-blank             the device in the socket is programmed (default: blank)\n"
    "  --no-device             the socket is empty\n"
    "  --no-adapter            no socket adapter (operations answer 50)\n"
    "  --signature TEXT        the device's signature, up to 8 characters (default SIMDEV01)\n"
    "  --polarity 0|1          the device's reset polarity, LOW or HIGH (default 0)\n"
    "  --handler-parts LIST    parts the handler feeds, comma-separated: blank, not-blank, missing\n"
    "  --no-handler            the part handler does not answer\n"
    "  --result C:CODE[:TIMES] operations with command byte C (a character such as B) answer CODE\n"
    "  --operation-ms MS       time the programmer works on a device (default 50)\n"
    "\n"
    "Diagnostics and calibration:\n"
    "  --fail-ram-bank N       RAM bank N (0..3) fails every memory test\n"
    "  --memory-result N       the memory test answers result byte N (0 = pass)\n"
    "  --pin-result N          result byte of the pin-driver test (0x25 logic level, 0xE0 tie back)\n"
    "  --cal-pvcc N, --cal-pvsp N, --cal-pvpp N\n"
    "                          16-bit current reading of a calibration channel (PVpp bits 12 to\n"
    "                          14 are its range bits); use --adapter 254 for the calibration adapter\n"
    "\n"
    "Faults (TIMES: how many replies or commands they hit; default every one):\n"
    "  --silence[=TIMES]       answer nothing\n"
    "  --late-reply MS[:TIMES] start replies MS ms late\n"
    "  --wrong-sum[=TIMES]     version record with a wrong sum\n"
    "  --late-sum MS[:TIMES]   version record sum MS ms after the rest\n"
    "  --no-algorithm[=TIMES]  version record with an all-zero algorithm version\n"
    "  --garbage N[:TIMES]     N garbage bytes before replies\n"
    "  --late-byte P:MS[:TIMES] byte P (from 0) of replies MS ms after the one before it\n"
    "  --vanish-after BYTES    close the pty after BYTES bytes from the PC\n"
    "\n"
    "Signals: SIGTERM or SIGINT stop it (the output files are written, exit status 0);\n"
    "SIGUSR1 sends the start request 'Z'; SIGUSR2 makes the port vanish (the pty is closed).\n"
    "  --help                  this text\n";

// What the socket options ask for; applied once the device file is in the socket.
struct SocketOptions {
    bool notBlank = false;
    bool noDevice = false;
    bool noAdapter = false;
    bool noHandler = false;
    bool signatureGiven = false;
    std::string signature;
    int polarity = -1;
    std::vector<std::string> parts;
    struct Forced {
        uint8_t command;
        uint8_t code;
        int times;
    };
    std::vector<Forced> forced;
    long operationMs = -1;
};

// The PC's output queue as a UART driver gives it (the kit asks for 256 bytes).
constexpr int PC_QUEUE = 256;
// Bytes handed to the line at once: the one on the wire and the one behind it.
constexpr size_t LINE_AHEAD = 2;

struct Options {
    SocketOptions socket;
    std::shared_ptr<sim::DiagnosticState> diagnostics;
    std::shared_ptr<sim::CalibrationState> calibration;
    std::string link;
    std::string devicePath;
    std::string ramPath;
    std::string transcriptPath;
    uint64_t vanishAfter = 0;
    std::string deviceOutPath;
    std::vector<std::string> series;
    size_t partSize = 0x20000;
    long programMs = -1;
};

bool parseNumber(const std::string& s, unsigned long long max, unsigned long long& out)
{
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (errno || !end || *end || v > max || s[0] == '-')
        return false;
    out = v;
    return true;
}

// "VALUE" or "VALUE:TIMES".
bool parseValueTimes(const std::string& s, uint32_t& value, int& times)
{
    size_t colon = s.find(':');
    unsigned long long v = 0, t = 0;
    if (!parseNumber(s.substr(0, colon), UINT32_MAX, v))
        return false;
    value = static_cast<uint32_t>(v);
    times = -1;
    if (colon != std::string::npos) {
        if (!parseNumber(s.substr(colon + 1), 1000000, t) || t == 0)
            return false;
        times = static_cast<int>(t);
    }
    return true;
}

bool parseTimes(const std::string& s, bool given, int& times)
{
    times = -1;
    if (!given)
        return true;
    unsigned long long t = 0;
    if (!parseNumber(s, 1000000, t) || t == 0)
        return false;
    times = static_cast<int>(t);
    return true;
}

// One option of the socket and the part handler: -1 when the name is none of them, 0 taken, 1 bad
// (why says what it needs). need() fetches the option's value.
int parseSocketOption(const std::string& name, const std::function<bool()>& need, std::string& value,
                      SocketOptions& so, std::string& why)
{
    unsigned long long n = 0;
    if (name == "--not-blank" || name == "--no-device" || name == "--no-adapter" || name == "--no-handler") {
        (name == "--not-blank" ? so.notBlank : name == "--no-device" ? so.noDevice
                                             : name == "--no-adapter" ? so.noAdapter
                                                                      : so.noHandler) = true;
        return 0;
    }
    if (name == "--signature") {
        why = "--signature needs up to 8 characters";
        if (!need() || value.size() > 8)
            return 1;
        so.signature = value;
        so.signatureGiven = true;
        return 0;
    }
    if (name == "--polarity") {
        why = "--polarity needs 0 or 1";
        if (!need() || !parseNumber(value, 1, n))
            return 1;
        so.polarity = static_cast<int>(n);
        return 0;
    }
    if (name == "--operation-ms") {
        why = "--operation-ms needs milliseconds";
        if (!need() || !parseNumber(value, 600000, n))
            return 1;
        so.operationMs = static_cast<long>(n);
        return 0;
    }
    if (name == "--handler-parts") {
        why = "--handler-parts needs a list of blank, not-blank and missing";
        if (!need() || value.empty())
            return 1;
        std::stringstream list(value);
        std::string part;
        while (std::getline(list, part, ',')) {
            if (part != "blank" && part != "not-blank" && part != "missing")
                return 1;
            so.parts.push_back(part);
        }
        return 0;
    }
    if (name == "--result") {
        why = "--result needs C:CODE[:TIMES], C one character";
        uint32_t code = 0;
        int times = -1;
        if (!need() || value.size() < 3 || value[1] != ':' || !parseValueTimes(value.substr(2), code, times) ||
            code > 255)
            return 1;
        so.forced.push_back({static_cast<uint8_t>(value[0]), static_cast<uint8_t>(code), times});
        return 0;
    }
    return -1;
}

// Puts the socket into the state the options ask for.
void applySocketOptions(const SocketOptions& so, sim::Simulator& sim, sim::OperationsState& ops)
{
    sim::Socket& socket = ops.socket;
    if (so.notBlank) {
        std::vector<uint8_t>& c = socket.device().contents;
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = static_cast<uint8_t>(i % 0xFF);
    }
    if (so.signatureGiven) {
        socket.device().signature.fill(' ');
        std::copy(so.signature.begin(), so.signature.end(), socket.device().signature.begin());
    }
    if (so.polarity >= 0)
        socket.device().resetPolarity = static_cast<uint8_t>(so.polarity);
    if (so.noDevice)
        socket.remove();
    if (so.noAdapter)
        sim.state().adapterId = sim::ADAPTER_NONE;
    socket.handlerPresent = !so.noHandler;
    const size_t size = socket.device().contents.size();
    for (const std::string& part : so.parts)
        socket.queue(part == "blank"       ? sim::Part::blank(part, size)
                     : part == "not-blank" ? sim::Part::programmed(part, size)
                                           : sim::Part::missing(part));
    for (const SocketOptions::Forced& f : so.forced)
        socket.forceResult(f.command, f.code, f.times);
    if (so.operationMs >= 0)
        ops.operationMs = static_cast<uint32_t>(so.operationMs);
}

// Returns 0 to run, 1 after --help, 2 on a bad command line.
int parseOptions(int argc, char** argv, Options& opt, sim::Simulator& sim)
{
    auto bad = [](const std::string& what) {
        std::fprintf(stderr, "sorvik-sim: %s (see --help)\n", what.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg, value;
        bool hasValue = false;
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        auto need = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            hasValue = true;
            return true;
        };
        unsigned long long n = 0;
        uint32_t v = 0;
        int times = -1;
        std::string why;
        sim::ProgrammerState& st = sim.state();
        if (name == "--help" || name == "-h") {
            std::fputs(USAGE, stdout);
            return 1;
        } else if (name == "--link" || name == "--device" || name == "--ram" || name == "--transcript") {
            if (!need() || value.empty())
                return bad(name + " needs a path");
            (name == "--link" ? opt.link : name == "--device" ? opt.devicePath : name == "--ram" ? opt.ramPath
                                                                                                 : opt.transcriptPath) = value;
        } else if (name == "--firmware" || name == "--second" || name == "--algorithm") {
            sim::VersionDigits d{};
            if (!need() || !sim::parseVersion(value, d))
                return bad(name + " needs a version such as 4.30");
            (name == "--firmware" ? st.version.firmware : name == "--second" ? st.version.second : st.version.algorithm) = d;
        } else if (name == "--version-byte" || name == "--adapter" || name == "--reset-reply" ||
                   name == "--adapter-ack" || name == "--handler-ack") {
            if (!need() || !parseNumber(value, 255, n))
                return bad(name + " needs a byte value 0..255");
            uint8_t b = static_cast<uint8_t>(n);
            if (name == "--version-byte")
                st.version.byte0 = b;
            else if (name == "--adapter")
                st.adapterId = b;
            else if (name == "--adapter-ack")
                sim.config().adapterAck = b;
            else if (name == "--handler-ack")
                sim.config().handlerModeAck = b;
            else
                sim.config().resetReply = b;
        } else if (name == "--gate-array-status") {
            if (need() && value == "none") {
                sim.config().gateArrayStatus = -1;
            } else if (!hasValue || !parseNumber(value, 255, n)) {
                return bad("--gate-array-status needs a byte value 0..255 or none");
            } else {
                sim.config().gateArrayStatus = static_cast<int>(n);
            }
        } else if (name == "--max-baud") {
            if (!need() || !parseNumber(value, 10000000, n) || n == 0)
                return bad("--max-baud needs a rate");
            sim.config().maxBaud = static_cast<int32_t>(n);
            sim.config().maxBaudIndex = static_cast<int>(sim::baudTable.size()) - 1;
        } else if (name == "--response-delay" || name == "--turnaround" || name == "--settle" || name == "--boot" ||
                   name == "--reset-space") {
            if (!need() || !parseNumber(value, 600000, n))
                return bad(name + " needs a time");
            sim::SimConfig& cfg = sim.config();
            (name == "--response-delay" ? cfg.responseDelayMs
             : name == "--turnaround"   ? cfg.processingUs
             : name == "--settle"       ? cfg.rateSettleMs
             : name == "--boot"         ? cfg.resetReplyDelayMs
                                        : cfg.resetSpaceMs) = static_cast<uint32_t>(n);
        } else if (name == "--late-byte") {
            // POSITION:MS[:TIMES]
            unsigned long long pos = 0;
            if (!need())
                return bad("--late-byte needs POSITION:MS[:TIMES]");
            const size_t colon = value.find(':');
            if (colon == std::string::npos || !parseNumber(value.substr(0, colon), 255, pos) ||
                !parseValueTimes(value.substr(colon + 1), v, times))
                return bad("--late-byte needs POSITION:MS[:TIMES]");
            sim.setLateByte(static_cast<size_t>(pos), v, times);
        } else if (name == "--silence" || name == "--wrong-sum" || name == "--no-algorithm") {
            if (!parseTimes(value, hasValue, times))
                return bad(name + "=TIMES needs a count");
            sim.setFault(name == "--silence"     ? sim::Fault::Silence
                         : name == "--wrong-sum" ? sim::Fault::WrongSum
                                                 : sim::Fault::ZeroAlgorithmVersion,
                         0, times);
        } else if (name == "--late-reply" || name == "--late-sum" || name == "--garbage") {
            if (!need() || !parseValueTimes(value, v, times))
                return bad(name + " needs VALUE[:TIMES]");
            sim.setFault(name == "--late-reply" ? sim::Fault::LateReply
                         : name == "--late-sum" ? sim::Fault::LateSum
                                                : sim::Fault::Garbage,
                         v, times);
        } else if (name == "--device-out") {
            if (!need() || value.empty())
                return bad(name + " needs a path");
            opt.deviceOutPath = value;
        } else if (name == "--series") {
            if (!need() || value.empty())
                return bad("--series needs a list of devices");
            opt.series.clear();
            for (size_t from = 0; from <= value.size();) {
                const size_t comma = std::min(value.find(',', from), value.size());
                opt.series.push_back(value.substr(from, comma - from));
                from = comma + 1;
            }
        } else if (name == "--part-size") {
            if (!need() || !parseNumber(value, sim::ProgrammerRam::DATA_SIZE, n) || n == 0)
                return bad("--part-size needs a size of at most 196608 bytes");
            opt.partSize = static_cast<size_t>(n);
        } else if (name == "--program-ms") {
            if (!need() || !parseNumber(value, 600000, n))
                return bad("--program-ms needs milliseconds");
            opt.programMs = static_cast<long>(n);
        } else if (name == "--fail-ram-bank") {
            if (!need() || !parseNumber(value, 3, n))
                return bad("--fail-ram-bank needs a bank 0..3");
            opt.diagnostics->failingBank = static_cast<int>(n);
        } else if (name == "--memory-result" || name == "--pin-result") {
            if (!need() || !parseNumber(value, 255, n))
                return bad(name + " needs a byte value 0..255");
            if (name == "--memory-result")
                opt.diagnostics->memoryResult = static_cast<int>(n);
            else
                opt.diagnostics->pinDriverResult = static_cast<uint8_t>(n);
        } else if (name == "--cal-pvcc" || name == "--cal-pvsp" || name == "--cal-pvpp") {
            if (!need() || !parseNumber(value, 0xFFFF, n))
                return bad(name + " needs a reading 0..65535");
            const size_t channel = name == "--cal-pvcc" ? sim::CAL_CHANNEL_PVCC
                                   : name == "--cal-pvsp" ? sim::CAL_CHANNEL_PVSP
                                                          : sim::CAL_CHANNEL_PVPP;
            opt.calibration->readings[channel] = static_cast<uint16_t>(n);
        } else if (name == "--vanish-after") {
            if (!need() || !parseNumber(value, UINT64_MAX, n) || n == 0)
                return bad("--vanish-after needs a byte count");
            opt.vanishAfter = n;
        } else if (int r = parseSocketOption(name, need, value, opt.socket, why); r >= 0) {
            if (r == 1)
                return bad(why);
        } else {
            return bad("unknown option " + arg);
        }
    }
    return 0;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

int32_t speedOf(speed_t s)
{
    switch (s) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

// The line as the PC side set it on the slave.
struct PcLine {
    int32_t rate = 0;
    bool format8N1 = false;
    bool flowControl = false;  // RTS/CTS
};

PcLine pcLine(int slaveFd)
{
    PcLine line;
    termios t{};
    if (slaveFd < 0 || tcgetattr(slaveFd, &t) != 0)
        return line;
    line.rate = speedOf(cfgetospeed(&t));
    line.format8N1 = (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & PARENB) && !(t.c_cflag & CSTOPB);
    line.flowControl = (t.c_cflag & CRTSCTS) != 0;
    return line;
}

// PATH must be free, a dangling link or a link to a pty; the new link replaces it atomically.
bool makeLink(const std::string& path, const std::string& target)
{
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "sorvik-sim: %s exists and is not a link\n", path.c_str());
            return false;
        }
        // A link to a pty is what an earlier simulator left; a link to anything else is not ours.
        char old[4096];
        ssize_t n = readlink(path.c_str(), old, sizeof old - 1);
        struct stat targetStat{};
        if (n > 0 && stat(path.c_str(), &targetStat) == 0) {
            old[n] = 0;
            if (!S_ISCHR(targetStat.st_mode) || std::strncmp(old, "/dev/pts/", 9) != 0) {
                std::fprintf(stderr, "sorvik-sim: %s links to %s, which is not a pty\n", path.c_str(), old);
                return false;
            }
        }
    }
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    unlink(tmp.c_str());
    if (symlink(target.c_str(), tmp.c_str()) != 0 || rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "sorvik-sim: cannot link %s: %s\n", path.c_str(), std::strerror(errno));
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Removes the link only while it still names our pty.
void removeLink(const std::string& path, const std::string& target)
{
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0)
        return;
    buf[n] = 0;
    if (target == buf)
        unlink(path.c_str());
}

struct Pty {
    int master = -1;
    int slave = -1;
    std::string path;

    bool open()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        char name[256];
        if (ptsname_r(master, name, sizeof name) != 0)
            return false;
        path = name;
        // Holding the slave open keeps the master readable while the PC program has the port
        // closed, and lets us read the line settings the PC made.
        slave = ::open(name, O_RDWR | O_NOCTTY);
        if (slave < 0)
            return false;
        termios t{};
        if (tcgetattr(slave, &t) != 0)
            return false;
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        if (tcsetattr(slave, TCSANOW, &t) != 0)
            return false;
        // Packet mode: the PC's flushes of its queues come through as status bytes.
        int on = 1;
        if (ioctl(master, TIOCPKT, &on) != 0)
            return false;
        int fl = fcntl(master, F_GETFL);
        return fl >= 0 && fcntl(master, F_SETFL, fl | O_NONBLOCK) == 0;
    }

    void close()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = slave = -1;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    sim::Simulator sim;
    // The real program downloads and uploads through these; the tool answers them like the hardware.
    auto transfers = sim::installTransferCommands(sim);
    auto operations = sim::installOperationCommands(sim);
    auto programming = sim::installProgrammingCommands(sim, operations);
    Options opt;
    opt.diagnostics = sim::installDiagnosticCommands(sim);
    opt.calibration = sim::installCalibrationCommands(sim);
    int parsed = parseOptions(argc, argv, opt, sim);
    if (parsed)
        return parsed == 1 ? 0 : 2;
    for (const std::string& name : opt.series) {
        sim::Part part;
        if (!sim::partFromName(name, opt.partSize, part)) {
            std::fprintf(stderr, "sorvik-sim: unknown device \"%s\" in --series (see --help)\n", name.c_str());
            return 2;
        }
        operations->socket.queue(part);
    }
    if (opt.programMs >= 0)
        programming->programMs = static_cast<uint32_t>(opt.programMs);
    if (!opt.devicePath.empty()) {
        std::vector<uint8_t> image;
        if (!readFile(opt.devicePath, image)) {
            std::fprintf(stderr, "sorvik-sim: cannot read %s\n", opt.devicePath.c_str());
            return 2;
        }
        sim.state().socket.load(image);
    }
    // The real program always sets a device up first.
    operations->socket.requireSetup = true;
    applySocketOptions(opt.socket, sim, *operations);
    sim.setVanishAfterBytes(opt.vanishAfter);

    // Signals arrive through a descriptor, so the one poll loop sees them with the line.
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2})
        sigaddset(&mask, s);
    if (sigprocmask(SIG_BLOCK, &mask, nullptr) != 0)
        return 1;
    std::signal(SIGPIPE, SIG_IGN);
    int sigFd = signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    if (sigFd < 0) {
        std::perror("sorvik-sim: signalfd");
        return 1;
    }

    Pty pty;
    if (!pty.open()) {
        std::perror("sorvik-sim: pty");
        return 1;
    }
    if (!opt.link.empty() && !makeLink(opt.link, pty.path))
        return 1;
    std::printf("%s\n", pty.path.c_str());
    std::fflush(stdout);

    platform::Clock& clock = platform::clock();
    const uint64_t startNs = clock.nowNs();
    auto simNow = [&]() -> sim::SimTime { return clock.nowNs() - startNs; };

    // The PC reads what its rate and format make of each byte, at the byte's arrival.
    sim.setPcReceiver([&](uint8_t b, int32_t rate, sim::SimTime) -> int {
        if (pty.master < 0)
            return -1;
        PcLine line = pcLine(pty.slave);
        uint8_t seen = (line.rate == rate && line.format8N1) ? b : static_cast<uint8_t>(~b);
        // A PC that does not read loses bytes, as a real UART overruns.
        return write(pty.master, &seen, 1) == 1 ? seen : -1;
    });

    sim.setPcFlowProbe([&] { return pty.slave >= 0 && pcLine(pty.slave).flowControl; });

    // The PC's side of the line as a UART has it. Its bytes are taken from the pty one at a time,
    // each when the one before has left the wire, so they wait in the pty as in an output queue;
    // once that queue holds PC_QUEUE bytes the pty's output is stopped (tcflow), so the PC's next
    // write fails as on a full queue and it waits. The pty's packet mode reports the PC's output
    // flushes; its rate and format are read from the slave at every wake-up.
    PcLine seenLine = pcLine(pty.slave);
    sim.pcSetLine(seenLine.rate, seenLine.format8N1, 0);
    sim.pcSetFlowControl(seenLine.flowControl, 0);
    bool stopped = false;

    bool running = true;
    bool linked = !opt.link.empty();
    while (running) {
        sim::SimTime now = simNow();
        sim.runUntil(now);
        if (sim.vanished() && pty.master >= 0) {
            // The link goes first, so that whoever sees the hang-up no longer finds the port.
            if (linked)
                removeLink(opt.link, pty.path);
            linked = false;
            pty.close();
        }
        int pending = 0;
        bool lineFree = true;
        if (pty.master >= 0) {
            PcLine line = pcLine(pty.slave);
            if (line.rate != seenLine.rate || line.format8N1 != seenLine.format8N1)
                sim.pcSetLine(line.rate, line.format8N1, now);
            if (line.flowControl != seenLine.flowControl)
                sim.pcSetFlowControl(line.flowControl, now);
            seenLine = line;
            // One packet: a flush report, or one byte behind its 0 status byte. Like a UART's
            // holding register, one byte waits behind the one on the wire, so that the next starts
            // the moment the last ends, whenever this loop wakes.
            lineFree = sim.pcUnsent(now) < LINE_AHEAD;
            if (ioctl(pty.master, FIONREAD, &pending) != 0)
                pending = 0;
            uint8_t packet[2];
            if (lineFree || pending == 0) {
                ssize_t n = read(pty.master, packet, lineFree ? 2 : 1);
                if (n >= 1 && packet[0] != TIOCPKT_DATA) {
                    if (packet[0] & TIOCPKT_FLUSHWRITE)
                        sim.pcDiscardUnsent(now);
                } else if (n == 2) {
                    sim.pcSend(packet[1], line.rate, now, line.format8N1);
                    --pending;
                }
            }
            lineFree = sim.pcUnsent(now) < LINE_AHEAD;
            const bool full = pending + static_cast<int>(sim.pcUnsent(now)) >= PC_QUEUE;
            if (full != stopped && tcflow(pty.slave, full ? TCOOFF : TCOON) == 0)
                stopped = full;
        }
        // Wake for the next thing due: a byte's end, a reply to start; within 1 ms while a long
        // byte is on the wire (the PC may cut it) and while the PC's queue is stopped (it may flush).
        sim::SimTime next = sim.nextEventTime();
        sim::SimTime limit = now + sim::fromMs(20);
        if (!lineFree || stopped)
            limit = now + sim::fromMs(1);
        if (pending > 0 && lineFree)
            limit = now;
        next = std::min(next, limit);
        const sim::SimTime wait = next > now ? next - now : 0;
        timespec timeout{static_cast<time_t>(wait / 1000000000u), static_cast<long>(wait % 1000000000u)};
        // The pty is watched only while its next packet can be taken, so unread bytes never spin.
        pollfd fds[2] = {{sigFd, POLLIN, 0}, {pty.master, POLLIN, 0}};
        nfds_t nfds = pty.master >= 0 && lineFree && pending == 0 ? 2 : 1;
        int r = ppoll(fds, nfds, &timeout, nullptr);
        if (r < 0 && errno != EINTR) {
            std::perror("sorvik-sim: ppoll");
            break;
        }
        if (r > 0 && (fds[0].revents & POLLIN)) {
            signalfd_siginfo si{};
            while (read(sigFd, &si, sizeof si) == static_cast<ssize_t>(sizeof si)) {
                if (si.ssi_signo == SIGTERM || si.ssi_signo == SIGINT)
                    running = false;
                else if (si.ssi_signo == SIGUSR1) {
                    // The operator puts the next device of the series in, then presses start.
                    if (operations->socket.queued() > 0)
                        operations->socket.insertNext();
                    sim.sendStartRequest(simNow());
                }
                else if (si.ssi_signo == SIGUSR2)
                    sim.vanish(simNow());
            }
        }
    }
    if (stopped && pty.slave >= 0)
        tcflow(pty.slave, TCOON);

    int status = 0;
    // What the PC did wrong, for whoever ran the session.
    for (const std::string& v : sim.violations())
        std::fprintf(stderr, "sorvik-sim: protocol violation: %s\n", v.c_str());
    if (!opt.transcriptPath.empty() && !sim.transcript().writeTo(opt.transcriptPath)) {
        std::fprintf(stderr, "sorvik-sim: cannot write %s\n", opt.transcriptPath.c_str());
        status = 1;
    }
    if (!opt.ramPath.empty() && !writeFile(opt.ramPath, sim.state().ram.dataImage())) {
        std::fprintf(stderr, "sorvik-sim: cannot write %s\n", opt.ramPath.c_str());
        status = 1;
    }
    if (!opt.deviceOutPath.empty() && !writeFile(opt.deviceOutPath, sim.state().socket.contents)) {
        std::fprintf(stderr, "sorvik-sim: cannot write %s\n", opt.deviceOutPath.c_str());
        status = 1;
    }
    if (linked)
        removeLink(opt.link, pty.path);
    pty.close();
    close(sigFd);
    return status;
}
