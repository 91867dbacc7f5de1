/*
 * Keeps a table of this process's published windows and serves it to other processes over a local
 * socket, while the search functions query the sockets of the others. Publishing the first window
 * starts a server thread and unpublishing the last one stops it. The table is shared by the
 * calling threads and the server thread, so it is read and changed under one mutex, which is
 * released before callbacks run, peers are asked or the thread is joined. Requests are single
 * lines, LIST or ACT with an id, and a search tries the own table before it asks any peer.
 */
#include "platform/instance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Time limits of the asking side, counted in blocking slices of at most 20 ms on the socket.
constexpr int kSliceMs = 20;
constexpr int kConnectSlices = 10;  // 200 ms to be accepted
constexpr int kReplySlices = 25;    // 500 ms for the whole answer
// How much of a request may pile up while its newline has not come.
constexpr qsizetype kMaxRequest = 256;
// An answer that grows past this without being complete is given up by ask.
constexpr qsizetype kMaxReply = 256 * 1024;

struct Window {
    std::string windowClass;
    std::string title;
    std::function<void()> onActivate;
};

struct FoundWindow {
    int id = 0;
    std::string windowClass;
    std::string title;
};

// The pid fills the upper 32 bits and the window id the lower ones: pid 1000 with id 2 gives
// 4294967296002. Both are positive for a published window, so its handle is never 0, the value for
// none. handlePid and handleId undo the packing.
HWND makeHandle(pid_t pid, int id)
{
    return (static_cast<HWND>(static_cast<uint32_t>(pid)) << 32) | static_cast<uint32_t>(id);
}
pid_t handlePid(HWND h) { return static_cast<pid_t>(h >> 32); }
int handleId(HWND h) { return static_cast<int>(h & 0xFFFFFFFFu); }

bool sameText(const std::string& a, const char* b)
{
    // A null pattern matches any text, which lets FindWindow search by class or title alone.
    if (!b)
        return true;
    return QString::fromStdString(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

QString socketName(pid_t pid) { return QStringLiteral("w%1.sock").arg(pid); }

class ServerThread;

// The process's own table. Never destroyed: the server thread may still run at exit.
struct Registry {
    // Guards the other members. It is not recursive, so code holding it must not call a function
    // that locks it again.
    std::mutex mutex;
    std::map<int, Window> windows;
    // Counts up and is not reset, so the handle of a closed window does not come to mean a later
    // one.
    int nextId = 1;
    ServerThread* server = nullptr;
    bool postRoutineAdded = false;
};

Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

void runActivate(int id)
{
    // The callback is copied under the lock and called after it is released, so it may itself
    // publish, retitle or unpublish windows without a deadlock. The copy also stays valid if the
    // entry is erased meanwhile.
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto it = registry().windows.find(id);
        if (it == registry().windows.end())
            return;
        callback = it->second.onActivate;
    }
    if (callback)
        callback();
}

// Asks the kernel for the credentials of the process at the other end and compares its user with
// our effective user. A failed query counts as a different user.
bool peerIsSameUser(qintptr fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

QByteArray answer(const QByteArray& request)
{
    if (request == "LIST") {
        QByteArray out;
        std::lock_guard<std::mutex> lock(registry().mutex);
        // Percent-encoding turns spaces and newlines inside a class or title into escapes, so they
        // cannot split a field or a line: class Frame and title "My File" with id 3 become "W 3
        // Frame My%20File".
        for (const auto& [id, w] : registry().windows) {
            out += "W " + QByteArray::number(id) + ' ' +
                   QByteArray::fromStdString(w.windowClass).toPercentEncoding() + ' ' +
                   QByteArray::fromStdString(w.title).toPercentEncoding() + '\n';
        }
        return out + "END\n";
    }
    if (request.startsWith("ACT ")) {
        bool ok = false;
        const int id = request.mid(4).toInt(&ok);
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(registry().mutex);
            // A number that does not parse and an id that is not published both get NO.
            known = ok && registry().windows.count(id) != 0;
        }
        if (!known)
            return "NO\n";
        // The frame belongs to the main thread: bring it up from there, whenever its loop runs.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [id] { runActivate(id); }, Qt::QueuedConnection);
        // OK means the activation was queued, not that it has run. runActivate looks the id up
        // again, since the window may be unpublished before the main loop gets there.
        return "OK\n";
    }
    return "ERR\n";
}

// Serves one connection: one request line, one answer, then the server hangs up.
void serve(QLocalSocket* socket)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A client that never finishes its request is dropped.
    QTimer::singleShot(2000, socket, [socket] { socket->abort(); socket->deleteLater(); });
    // A request may arrive in pieces, so the bytes are gathered across readyRead signals. The
    // handler holds the buffer, which therefore lives as long as the connection needs it.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype nl = buffer->indexOf('\n');
        if (nl < 0) {
            if (buffer->size() > kMaxRequest)
                socket->abort();
            return;
        }
        socket->write(answer(buffer->left(nl)));
        buffer->clear();
        // Closes only after the pending answer has been written, unlike abort, which would discard
        // it.
        socket->disconnectFromServer();
    });
}

class ServerThread : public QThread {
public:
    explicit ServerThread(QString path) : path_(std::move(path)) {}

    // Starts the thread and waits until the server listens (or failed to).
    bool startServing()
    {
        start();
        // run releases the semaphore after storing the outcome of listen, so listening_ is final
        // here. On failure the thread is joined at once, which allows the caller to delete the
        // object.
        ready_.acquire();
        if (!listening_)
            wait();
        return listening_;
    }

    void stopServing()
    {
        quit();
        wait();
    }

protected:
    void run() override
    {
        // Created inside run so that the server and its connections belong to this thread and are
        // driven by the exec below, whatever the main thread is doing.
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        // The name carries our pid: whatever lies there was left by a dead process.
        QLocalServer::removeServer(path_);
        listening_ = server.listen(path_);
        ready_.release();
        if (!listening_)
            return;
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
            while (QLocalSocket* s = server.nextPendingConnection())
                serve(s);
        });
        exec();
        server.close();  // removes the socket file
    }

private:
    QString path_;
    QSemaphore ready_;
    std::atomic<bool> listening_{false};
};

void stopServer()
{
    // The pointer is taken out under the lock, but the thread is joined without it: the thread may
    // be in answer, waiting for the same mutex, and would then never finish. A second call finds
    // null and does nothing.
    ServerThread* server = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        server = registry().server;
        registry().server = nullptr;
    }
    if (server) {
        server->stopServing();
        delete server;
    }
}

void ensureServer()
{
    if (!QCoreApplication::instance())
        return;  // without an application there is no loop to hand activations to
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        if (registry().server)
            return;
    }
    const std::string dir = registryDirectory();
    if (dir.empty())
        return;
    auto* server = new ServerThread(QDir(QString::fromStdString(dir)).filePath(socketName(::getpid())));
    if (!server->startServing()) {
        delete server;
        return;
    }
    bool addRoutine = false;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        registry().server = server;
        // The flag stays set when the server is stopped and started again, so the exit routine is
        // registered only once.
        addRoutine = !registry().postRoutineAdded;
        registry().postRoutineAdded = true;
    }
    // The thread must end before the application object goes.
    if (addRoutine)
        qAddPostRoutine(stopServer);
}

// One request to another process's server; nullopt when it could not be asked.
std::optional<QByteArray> ask(const QString& path, const QByteArray& request)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    for (int i = 0; i < kConnectSlices && socket.state() == QLocalSocket::ConnectingState; ++i)
        socket.waitForConnected(kSliceMs);
    if (socket.state() != QLocalSocket::ConnectedState) {
        socket.abort();
        return std::nullopt;
    }
    socket.write(request + '\n');
    for (int i = 0; i < kConnectSlices && socket.bytesToWrite() > 0; ++i)
        socket.waitForBytesWritten(kSliceMs);
    QByteArray reply;
    // The answer may come in several pieces, so reading goes on until it ends in one of the
    // closing words, the connection closes or the slices run out.
    for (int i = 0; i < kReplySlices; ++i) {
        reply += socket.readAll();
        if (reply.endsWith("END\n") || reply == "OK\n" || reply == "NO\n" || reply == "ERR\n")
            return reply;
        if (reply.size() > kMaxReply)
            break;
        // A wait that times out on an open connection just uses up a slice. Once the connection
        // has closed, whatever is still buffered is collected and judged below.
        if (!socket.waitForReadyRead(kSliceMs) && socket.state() != QLocalSocket::ConnectedState) {
            reply += socket.readAll();
            break;
        }
    }
    socket.abort();
    if (reply.endsWith("END\n") || reply == "OK\n" || reply == "NO\n")
        return reply;
    return std::nullopt;
}

std::vector<FoundWindow> parseList(const QByteArray& reply)
{
    std::vector<FoundWindow> out;
    for (const QByteArray& line : reply.split('\n')) {
        // A window line has exactly four fields. The END line and the empty piece after the last
        // newline have one each and drop out here.
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 4 || f[0] != "W")
            continue;
        bool ok = false;
        const int id = f[1].toInt(&ok);
        if (!ok || id <= 0)
            continue;
        out.push_back({id, QByteArray::fromPercentEncoding(f[2]).toStdString(),
                       QByteArray::fromPercentEncoding(f[3]).toStdString()});
    }
    return out;
}

struct Peer {
    pid_t pid;
    QString path;
};

// The other processes that publish windows, by pid. Sockets of dead processes are removed; one
// whose pid lives on in another program is only skipped (nobody answers it), since removing a
// socket that is just being set up would hide a live window.
std::vector<Peer> peers()
{
    std::vector<Peer> out;
    const std::string dirName = registryDirectory();
    if (dirName.empty())
        return out;
    QDir dir(QString::fromStdString(dirName));
    // QDir::System is needed because Qt lists sockets as system files, not as regular ones.
    const QStringList names = dir.entryList(QStringList{QStringLiteral("w*.sock")}, QDir::System | QDir::Files,
                                            QDir::Name);
    for (const QString& name : names) {
        bool ok = false;
        // Removes the leading "w" and the five characters of ".sock": "w1234.sock" has 10
        // characters, so mid(1, 4) yields "1234".
        const long pid = name.mid(1, name.size() - 6).toLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        const QString path = dir.filePath(name);
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it is gone; another error, such as a lack of permission, leaves the socket in place.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            QFile::remove(path);
            continue;
        }
        out.push_back({static_cast<pid_t>(pid), path});
    }
    return out;
}

std::optional<std::vector<FoundWindow>> listPeer(const Peer& peer)
{
    auto reply = ask(peer.path, "LIST");
    if (!reply)
        return std::nullopt;
    return parseList(*reply);
}

std::optional<FoundWindow> lookup(HWND window)
{
    if (!window)
        return std::nullopt;
    const pid_t pid = handlePid(window);
    const int id = handleId(window);
    // Own windows are read straight from the table, which needs no server and no socket.
    if (pid == ::getpid()) {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto it = registry().windows.find(id);
        if (it == registry().windows.end())
            return std::nullopt;
        return FoundWindow{id, it->second.windowClass, it->second.title};
    }
    // The owner is asked for its whole list at every call, so the title is current. An owner that
    // does not answer in time looks the same as a window that is gone.
    for (const Peer& peer : peers()) {
        if (peer.pid != pid)
            continue;
        if (auto list = listPeer(peer))
            for (const FoundWindow& w : *list)
                if (w.id == id)
                    return w;
    }
    return std::nullopt;
}

}  // namespace

std::string registryDirectory()
{
    std::string dir;
    const char* over = std::getenv("SORVIK_RUNTIME_DIR");
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (over && *over)
        dir = over;
    else if (xdg && xdg[0] == '/')
        dir = std::string(xdg) + "/sorvik";
    else
        dir = "/tmp/sorvik-" + std::to_string(::geteuid());
    // An existing directory is accepted at this point and judged by the check below. Only the last
    // path component is created, so a missing parent makes the result empty.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // In a shared place like /tmp somebody else may have made the directory first: use it only
    // when it is a real directory of ours that nobody else can enter.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the directory test. The mask 077
    // covers group and others: mode 0700 passes, 0750 does not.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir;
}

int publishWindow(const std::string& windowClass, const std::string& title, std::function<void()> onActivate)
{
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        id = registry().nextId++;
        registry().windows[id] = Window{windowClass, title, std::move(onActivate)};
    }
    // Called after the entry is stored and the lock released, because ensureServer takes the same
    // mutex. If no server can be started, the window stays in the table for searches within this
    // process.
    ensureServer();
    return id;
}

void updatePublishedTitle(int handle, const std::string& title)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().windows.find(handle);
    if (it != registry().windows.end())
        it->second.title = title;
}

void unpublishWindow(int handle)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        // An unknown or already removed handle ends here, so it cannot stop the server.
        if (registry().windows.erase(handle) == 0)
            return;
        last = registry().windows.empty();
    }
    if (last)
        stopServer();
}

HWND FindWindow(const char* className, const char* title)
{
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        // The map is ordered by id, so among several matches the one published first wins.
        for (const auto& [id, w] : registry().windows)
            if (sameText(w.windowClass, className) && sameText(w.title, title))
                return makeHandle(::getpid(), id);
    }
    for (const Peer& peer : peers()) {
        auto list = listPeer(peer);
        // A peer that cannot be asked is passed over, and the search goes on with the next.
        if (!list)
            continue;
        for (const FoundWindow& w : *list)
            if (sameText(w.windowClass, className) && sameText(w.title, title))
                return makeHandle(peer.pid, w.id);
    }
    return 0;
}

bool activateFoundWindow(HWND window)
{
    if (!window)
        return false;
    const pid_t pid = handlePid(window);
    const int id = handleId(window);
    if (pid == ::getpid()) {
        {
            std::lock_guard<std::mutex> lock(registry().mutex);
            if (registry().windows.count(id) == 0)
                return false;
        }
        // Runs the callback directly in the calling thread, before returning, whereas another
        // process only queues it. The lock above is already released, as runActivate takes it
        // again.
        runActivate(id);
        return true;
    }
    for (const Peer& peer : peers()) {
        if (peer.pid != pid)
            continue;
        auto reply = ask(peer.path, "ACT " + QByteArray::number(id));
        return reply && *reply == "OK\n";
    }
    return false;
}

int GetWindowText(HWND window, char* buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    // Set before the lookup, so the caller has an empty string even when the window is not found.
    buf[0] = '\0';
    auto w = lookup(window);
    if (!w)
        return 0;
    // One byte is kept for the terminator: size 5 and the title "Editor" give "Edit" and a return
    // value of 4.
    const size_t n = std::min(w->title.size(), static_cast<size_t>(size - 1));
    w->title.copy(buf, n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

bool IsWindow(HWND window) { return lookup(window).has_value(); }

}  // namespace platform
