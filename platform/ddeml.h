// Dynamic data exchange between programs, as the installer uses it: a client instance with a
// callback, string handles for service and topic names, a conversation with a service, and execute
// transactions that hand the service one command text each.
//
// The services are in-process servers registered by name. PROGMAN, the program manager, is built in
// (platform/progman.h): it carries its commands out on the user's desktop menu. It is absent when
// SORVIK_PROGMAN is "none" (as if the program manager were not running), and tests put servers of
// their own in its place. A server answers each command within the transaction's time-out or the
// transaction fails; a server may end a conversation, and the client's callback then hears of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

using HSZ = std::uintptr_t;
using HCONV = std::uintptr_t;
using HDDEDATA = std::uintptr_t;
using PFNCALLBACK = HDDEDATA (*)(unsigned type, unsigned format, HCONV conversation, HSZ string1, HSZ string2,
                                 HDDEDATA data, unsigned long data1, unsigned long data2);

enum : unsigned long {
    APPCLASS_STANDARD = 0x00000000,
    APPCMD_CLIENTONLY = 0x00000010,
};

enum : int { CP_WINANSI = 1004 };
enum : unsigned { CF_TEXT = 1 };

// Transaction types.
enum : unsigned {
    XTYP_ERROR = 0x8002,
    XTYP_EXECUTE = 0x4050,
    XTYP_DISCONNECT = 0x80C2,
};

// Results of DdeInitialize and DdeGetLastError.
enum : unsigned {
    DMLERR_NO_ERROR = 0,
    DMLERR_DLL_NOT_INITIALIZED = 0x4003,
    DMLERR_EXECACKTIMEOUT = 0x4005,
    DMLERR_INVALIDPARAMETER = 0x4006,
    DMLERR_NO_CONV_ESTABLISHED = 0x400A,
    DMLERR_NOTPROCESSED = 0x4009,
    DMLERR_SYS_ERROR = 0x400F,
};

// The result word of an execute: acknowledged, or not processed.
enum : unsigned long { DDE_FACK = 0x8000, DDE_FNOTPROCESSED = 0x0000 };

// Makes a client instance into *inst; DMLERR_NO_ERROR or the reason it failed (*inst then 0).
unsigned DdeInitialize(unsigned long* inst, PFNCALLBACK callback, unsigned long command, unsigned long reserved);
// Ends the instance: its conversations end and its string handles go. False for an unknown one.
bool DdeUninitialize(unsigned long inst);
// A handle for the text (0 when the instance is unknown or the text is null); the same text gives the
// same handle within an instance.
HSZ DdeCreateStringHandle(unsigned long inst, const char* text, int codePage);
bool DdeFreeStringHandle(unsigned long inst, HSZ handle);
// A conversation with the service on the topic; 0 when no server of that service answers.
HCONV DdeConnect(unsigned long inst, HSZ service, HSZ topic, const void* context);
// Ends the conversation; false when it is not open.
bool DdeDisconnect(HCONV conversation);
// XTYP_EXECUTE only: hands the command (data, length bytes, a NUL within them ends it) to the server
// and waits at most timeoutMs for its answer. Returns 1 when the server processed it, else 0 (see
// DdeGetLastError); *result gets DDE_FACK or DDE_FNOTPROCESSED when not null.
HDDEDATA DdeClientTransaction(const unsigned char* data, unsigned long length, HCONV conversation, HSZ item,
                              unsigned format, unsigned type, unsigned long timeoutMs, unsigned long* result);
// The last failure of the instance's calls.
unsigned DdeGetLastError(unsigned long inst);

namespace platform::dde {

// A service's side of the conversations.
class Server {
public:
    virtual ~Server() = default;
    // A conversation begins on topic: false refuses it.
    virtual bool connect(const std::string& topic) = 0;
    // One execute transaction: true when the command was carried out.
    virtual bool execute(const std::string& command) = 0;
    virtual void disconnect() {}
};

// Puts server in place for the service (nullptr: the service is absent). The built-in PROGMAN is
// used until a server is set for it.
void setServer(const std::string& service, std::shared_ptr<Server> server);
// Back to the built-in services only.
void resetServers();
// For tests: the next DdeInitialize fails with error, or the next string handles fail (0).
void failNextInitialize(unsigned error);
void failNextStringHandles();
// The server side ends every open conversation of service: each client hears XTYP_DISCONNECT.
void serverDisconnects(const std::string& service);
// Reports a DDE error to every instance's callback (XTYP_ERROR with the error code in data1).
void reportError(unsigned error);

}  // namespace platform::dde
