// Instances, string handles and conversations are plain tables of this process; a conversation
// holds the server that answers it. The built-in program manager gets a server of its own per
// conversation, so the group it acts on belongs to that conversation alone.
#include "platform/ddeml.h"

#include "platform/clock.h"
#include "platform/progman.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>
#include <vector>

namespace {

struct Instance {
    PFNCALLBACK callback = nullptr;
    std::map<HSZ, std::string> strings;
    unsigned lastError = DMLERR_NO_ERROR;
};

struct Conversation {
    unsigned long inst = 0;
    std::string service;
    std::shared_ptr<platform::dde::Server> server;
};

struct State {
    std::map<unsigned long, Instance> instances;
    std::map<HCONV, Conversation> conversations;
    // Servers set for a service; a null one makes the service absent.
    std::map<std::string, std::shared_ptr<platform::dde::Server>> servers;
    unsigned long nextInst = 1;
    uintptr_t nextHandle = 1;
    unsigned failInitialize = DMLERR_NO_ERROR;
    bool failStrings = false;
};

State& state()
{
    static State s;
    return s;
}

Instance* instance(unsigned long inst)
{
    auto it = state().instances.find(inst);
    return it == state().instances.end() ? nullptr : &it->second;
}

bool equalIgnoringCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

std::shared_ptr<platform::dde::Server> serverFor(const std::string& service)
{
    for (const auto& [name, server] : state().servers)
        if (equalIgnoringCase(name, service.c_str()))
            return server;
    if (equalIgnoringCase(service, "PROGMAN")) {
        const char* env = std::getenv("SORVIK_PROGMAN");
        if (env && std::strcmp(env, "none") == 0)
            return nullptr;
        return platform::dde::makeProgmanServer();
    }
    return nullptr;
}

void endConversation(HCONV conv, bool tellClient)
{
    auto it = state().conversations.find(conv);
    if (it == state().conversations.end())
        return;
    Conversation c = it->second;
    state().conversations.erase(it);
    if (c.server)
        c.server->disconnect();
    if (tellClient)
        if (Instance* in = instance(c.inst); in && in->callback)
            in->callback(XTYP_DISCONNECT, 0, conv, 0, 0, 0, 0, 0);
}

}  // namespace

unsigned DdeInitialize(unsigned long* inst, PFNCALLBACK callback, unsigned long command, unsigned long reserved)
{
    (void)command;
    (void)reserved;
    if (inst == nullptr || callback == nullptr)
        return DMLERR_INVALIDPARAMETER;
    *inst = 0;
    if (state().failInitialize != DMLERR_NO_ERROR) {
        const unsigned error = state().failInitialize;
        state().failInitialize = DMLERR_NO_ERROR;
        return error;
    }
    *inst = state().nextInst++;
    state().instances[*inst].callback = callback;
    return DMLERR_NO_ERROR;
}

bool DdeUninitialize(unsigned long inst)
{
    if (instance(inst) == nullptr)
        return false;
    std::vector<HCONV> open;
    for (const auto& [conv, c] : state().conversations)
        if (c.inst == inst)
            open.push_back(conv);
    for (HCONV conv : open)
        endConversation(conv, false);
    state().instances.erase(inst);
    return true;
}

HSZ DdeCreateStringHandle(unsigned long inst, const char* text, int codePage)
{
    (void)codePage;
    Instance* in = instance(inst);
    if (in == nullptr || text == nullptr)
        return 0;
    if (state().failStrings) {
        state().failStrings = false;
        in->lastError = DMLERR_SYS_ERROR;
        return 0;
    }
    for (const auto& [handle, s] : in->strings)
        if (equalIgnoringCase(s, text))
            return handle;
    const HSZ handle = state().nextHandle++;
    in->strings[handle] = text;
    return handle;
}

bool DdeFreeStringHandle(unsigned long inst, HSZ handle)
{
    Instance* in = instance(inst);
    return in != nullptr && in->strings.erase(handle) == 1;
}

HCONV DdeConnect(unsigned long inst, HSZ service, HSZ topic, const void* context)
{
    (void)context;
    Instance* in = instance(inst);
    if (in == nullptr)
        return 0;
    auto s = in->strings.find(service);
    auto t = in->strings.find(topic);
    if (s == in->strings.end() || t == in->strings.end()) {
        in->lastError = DMLERR_INVALIDPARAMETER;
        return 0;
    }
    std::shared_ptr<platform::dde::Server> server = serverFor(s->second);
    if (!server || !server->connect(t->second)) {
        in->lastError = DMLERR_NO_CONV_ESTABLISHED;
        return 0;
    }
    const HCONV conv = state().nextHandle++;
    state().conversations[conv] = Conversation{inst, s->second, server};
    return conv;
}

bool DdeDisconnect(HCONV conversation)
{
    if (state().conversations.count(conversation) == 0)
        return false;
    endConversation(conversation, false);
    return true;
}

HDDEDATA DdeClientTransaction(const unsigned char* data, unsigned long length, HCONV conversation, HSZ item,
                              unsigned format, unsigned type, unsigned long timeoutMs, unsigned long* result)
{
    (void)item;
    (void)format;
    if (result)
        *result = DDE_FNOTPROCESSED;
    auto it = state().conversations.find(conversation);
    if (it == state().conversations.end())
        return 0;
    Instance* in = instance(it->second.inst);
    if (type != XTYP_EXECUTE || data == nullptr) {
        if (in)
            in->lastError = DMLERR_INVALIDPARAMETER;
        return 0;
    }
    // The command ends at its NUL or at the end of the data, whichever comes first.
    const void* nul = std::memchr(data, 0, length);
    const size_t n = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - data) : length;
    const std::string command(reinterpret_cast<const char*>(data), n);

    std::shared_ptr<platform::dde::Server> server = it->second.server;
    const uint64_t start = platform::clock().nowMs();
    const bool done = server->execute(command);
    const uint64_t took = platform::clock().nowMs() - start;
    if (in == nullptr)
        return 0;
    if (took > timeoutMs) {
        in->lastError = DMLERR_EXECACKTIMEOUT;
        return 0;
    }
    if (!done) {
        in->lastError = DMLERR_NOTPROCESSED;
        return 0;
    }
    if (result)
        *result = DDE_FACK;
    return 1;
}

unsigned DdeGetLastError(unsigned long inst)
{
    Instance* in = instance(inst);
    if (in == nullptr)
        return DMLERR_DLL_NOT_INITIALIZED;
    const unsigned e = in->lastError;
    in->lastError = DMLERR_NO_ERROR;
    return e;
}

namespace platform::dde {

void setServer(const std::string& service, std::shared_ptr<Server> server)
{
    state().servers[service] = std::move(server);
}

void resetServers()
{
    state().servers.clear();
    state().failInitialize = DMLERR_NO_ERROR;
    state().failStrings = false;
}

void failNextInitialize(unsigned error) { state().failInitialize = error; }

void failNextStringHandles() { state().failStrings = true; }

void serverDisconnects(const std::string& service)
{
    std::vector<HCONV> open;
    for (const auto& [conv, c] : state().conversations)
        if (equalIgnoringCase(c.service, service.c_str()))
            open.push_back(conv);
    for (HCONV conv : open)
        endConversation(conv, true);
}

void reportError(unsigned error)
{
    std::vector<PFNCALLBACK> callbacks;
    for (const auto& [inst, in] : state().instances)
        if (in.callback)
            callbacks.push_back(in.callback);
    for (PFNCALLBACK cb : callbacks)
        cb(XTYP_ERROR, 0, 0, 0, 0, 0, error, 0);
}

}  // namespace platform::dde
