/*
 * Answers the commands that work on the part in the socket, on the RAM image and on the part
 * handler. A command object does its work in begin() with the help of the socket and builds the
 * reply from the outcome; the device operations share a base that acknowledges at once and sends
 * the result after operationMs. What outlasts a command lives in one OperationsState, which the
 * installer creates, hands to each factory and returns to its caller. Only a handler wait stays
 * open for a further byte.
 */
#include "sim/operations.h"

#include <utility>

namespace sim {

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first: 0x1234 is sent as 34 12.
void appendLe16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The PC sets a device up before it works on it; a programmer without the set-up refuses.
void requireSetUp(Simulator& sim, const OperationsState& st)
{
    // Records the violation and nothing more: the caller goes on with the operation and answers as
    // usual. With requireSetup false, operations can be run without loading anything first.
    if (st.socket.requireSetup && !st.socket.setUp())
        sim.violation("device operation before the gate-array configuration and the algorithm");
}

// The base of the operations: the acknowledge now, the result and its payload once the device
// has been worked on.
class Operation : public Command {
public:
    explicit Operation(std::shared_ptr<OperationsState> st) : st_(std::move(st)) {}

    bool begin(Simulator& sim) override
    {
        requireSetUp(sim, *st_);
        sim.reply({REPLY_ACK});
        // work() runs here and now, as an argument, so RAM and device change when the command
        // arrives; only the answer waits for operationMs.
        sim.replyAfterPrevious(work(sim), st_->operationMs);
        return true;
    }
    bool byte(Simulator&, uint8_t) override { return true; }

protected:
    // The result byte and the payload.
    virtual Bytes work(Simulator& sim) = 0;
    Socket& socket() { return st_->socket; }

    std::shared_ptr<OperationsState> st_;
};

class LoadMaster : public Operation {
public:
    using Operation::Operation;
    Bytes work(Simulator&) override
    {
        // socketResult decides first: RAM is overwritten and the checksum taken only on RESULT_OK.
        // The reply has four bytes either way, since a failure sends a zero checksum and the reset
        // polarity goes along in both cases.
        const uint8_t result = socket().socketResult(CMD_LOAD_MASTER);
        Bytes reply{result};
        if (result == RESULT_OK) {
            socket().loadIntoRam();
            appendLe16(reply, socket().deviceChecksum());
        } else {
            appendLe16(reply, 0);
        }
        reply.push_back(socket().device().resetPolarity);
        return reply;
    }
};

class BlankCheck : public Operation {
public:
    using Operation::Operation;
    Bytes work(Simulator&) override
    {
        uint8_t result = socket().socketResult(CMD_BLANK_CHECK);
        // Any other result from the socket outranks RESULT_NOT_BLANK, because the contents are
        // looked at only after RESULT_OK.
        if (result == RESULT_OK && !socket().device().isBlank())
            result = RESULT_NOT_BLANK;
        return {result};
    }
};

class ReadSignature : public Operation {
public:
    using Operation::Operation;
    Bytes work(Simulator&) override
    {
        const uint8_t result = socket().socketResult(CMD_READ_SIGNATURE);
        Bytes reply{result};
        // A failure sends one zero per signature character, so the length of the reply does not
        // depend on the result.
        for (char c : socket().device().signature)
            reply.push_back(result == RESULT_OK ? static_cast<uint8_t>(c) : 0);
        return reply;
    }
};

class DeviceChecksum : public Operation {
public:
    using Operation::Operation;
    Bytes work(Simulator&) override
    {
        const uint8_t result = socket().socketResult(CMD_DEVICE_CHECKSUM);
        Bytes reply{result};
        appendLe16(reply, result == RESULT_OK ? socket().deviceChecksum() : 0);
        return reply;
    }
};

class Verify : public Operation {
public:
    using Operation::Operation;
    Bytes work(Simulator& sim) override
    {
        uint8_t result = socket().socketResult(CMD_VERIFY);
        Socket::Difference d;
        // The comparison runs only on RESULT_OK. A difference then replaces the result with
        // RESULT_VERIFY_FAILED_AT, and d supplies the address and data of the reply.
        if (result == RESULT_OK) {
            d = socket().compareWithRam();
            if (d.differs) {
                result = RESULT_VERIFY_FAILED_AT;
                sim.note("differs at " + std::to_string(d.address));
            }
        }
        // Eight bytes whatever the result: result, address, 32-bit data with its lower half first,
        // polarity. Data 0x00AB1234 goes out as 34 12 AB 00.
        Bytes reply{result};
        appendLe16(reply, static_cast<uint16_t>(d.address));
        appendLe16(reply, static_cast<uint16_t>(d.data));
        appendLe16(reply, static_cast<uint16_t>(d.data >> 16));
        reply.push_back(socket().device().resetPolarity);
        return reply;
    }
};

class Erase : public Operation {
public:
    using Operation::Operation;
    Bytes work(Simulator&) override
    {
        uint8_t result = socket().socketResult(CMD_ERASE);
        // erase() is reached only from RESULT_OK, and its own return value then replaces that
        // result.
        if (result == RESULT_OK)
            result = socket().erase();
        return {result};
    }
};

class Secure : public Operation {
public:
    Secure(std::shared_ptr<OperationsState> st, uint8_t command) : Operation(std::move(st)), command_(command) {}
    Bytes work(Simulator&) override
    {
        uint8_t result = socket().socketResult(command_);
        if (result == RESULT_OK)
            result = socket().secure(command_);
        return {result};
    }

private:
    uint8_t command_;
};

// The checksum of RAM: acknowledge and the two checksum bytes, no result.
class ImageChecksum : public Command {
public:
    explicit ImageChecksum(std::shared_ptr<OperationsState> st) : st_(std::move(st)) {}
    bool begin(Simulator& sim) override
    {
        // No set-up check and no operationMs here: the checksum is that of RAM, and the device is
        // not involved.
        Bytes reply{REPLY_ACK};
        appendLe16(reply, st_->socket.ramChecksum());
        sim.reply(reply);
        return true;
    }
    bool byte(Simulator&, uint8_t) override { return true; }

private:
    std::shared_ptr<OperationsState> st_;
};

// The device-information read: acknowledge, status, and the record when the status is 0.
class DeviceInfo : public Command {
public:
    explicit DeviceInfo(std::shared_ptr<OperationsState> st) : st_(std::move(st)) {}
    bool begin(Simulator& sim) override
    {
        requireSetUp(sim, *st_);
        const uint8_t status = st_->socket.socketResult(CMD_DEVICE_INFO);
        // The first byte comes from infoAck and not from REPLY_ACK, so whoever holds the shared
        // state can change it. A failure sends just these two bytes, without a zero-filled record.
        Bytes reply{st_->infoAck, status};
        if (status == RESULT_OK) {
            const auto record = st_->socket.infoRecord();
            reply.insert(reply.end(), record.begin(), record.end());
        }
        sim.reply(reply);
        return true;
    }
    bool byte(Simulator&, uint8_t) override { return true; }

private:
    std::shared_ptr<OperationsState> st_;
};

// Asks the part handler for the next part. The handler puts it into the socket and answers that it
// is ready; with no part left it keeps the PC waiting until the PC gives up with ESC.
class FindHandler : public Command {
public:
    explicit FindHandler(std::shared_ptr<OperationsState> st) : st_(std::move(st)) {}
    bool begin(Simulator& sim) override
    {
        Socket& socket = st_->socket;
        if (!sim.state().handlerMode)
            sim.violation("find handler outside handler mode");
        if (!socket.handlerSupported) {
            sim.reply({HANDLER_UNSUPPORTED, RESULT_OK});
            return true;
        }
        if (!socket.handlerPresent) {
            sim.reply({REPLY_ACK, HANDLER_NOT_FOUND});
            return true;
        }
        // The acknowledge goes out before it is known whether a part is left. With none, the false
        // below keeps the command open: the PC has its first byte and waits for a second until a
        // byte of its own ends the wait.
        sim.reply({REPLY_ACK});
        if (!socket.insertNext()) {
            sim.note("no part left: the handler waits");
            return false;
        }
        sim.note("part " + socket.label() + " in the socket");
        sim.replyAfterPrevious({RESULT_OK}, st_->operationMs);
        return true;
    }
    bool byte(Simulator& sim, uint8_t b) override
    {
        // ESC is the expected way out. Any other byte is recorded as a violation and ends the wait
        // too, but without abortOperation().
        if (b == CMD_ABORT) {
            sim.note("handler wait abandoned");
            sim.abortOperation();
        } else {
            sim.violation("command while the handler is awaited");
        }
        return true;
    }

private:
    // Any second byte but 0 and the start request means: no handler answered.
    static constexpr uint8_t HANDLER_NOT_FOUND = 0xFF;
    std::shared_ptr<OperationsState> st_;
};

// The part in the socket goes to the pass ('I') or fail ('J') bin; one byte answers.
class HandlerBin : public Command {
public:
    HandlerBin(std::shared_ptr<OperationsState> st, bool pass) : st_(std::move(st)), pass_(pass) {}
    bool begin(Simulator& sim) override
    {
        if (!sim.state().handlerMode)
            sim.violation("bin command outside handler mode");
        sim.note(std::string(pass_ ? "pass" : "fail") + " bin: " + st_->socket.label());
        st_->socket.bin(pass_);
        sim.reply({REPLY_ACK});
        return true;
    }
    bool byte(Simulator&, uint8_t) override { return true; }

private:
    std::shared_ptr<OperationsState> st_;
    bool pass_;
};

template <class T, class... Args>
void install(Simulator& sim, uint8_t command, const std::shared_ptr<OperationsState>& st, Args... args)
{
    // Each call of the factory makes a fresh command object, while st is shared by all of them.
    // The args are copied into the lambda because it is called after install has returned.
    sim.registerCommand(command, [st, args...] { return std::make_unique<T>(st, args...); });
}

}  // namespace

std::shared_ptr<OperationsState> installOperationCommands(Simulator& sim)
{
    auto st = std::make_shared<OperationsState>(sim.state());
    install<LoadMaster>(sim, CMD_LOAD_MASTER, st);
    install<BlankCheck>(sim, CMD_BLANK_CHECK, st);
    install<ReadSignature>(sim, CMD_READ_SIGNATURE, st);
    install<DeviceChecksum>(sim, CMD_DEVICE_CHECKSUM, st);
    install<Verify>(sim, CMD_VERIFY, st);
    install<Erase>(sim, CMD_ERASE, st);
    // The command byte is passed twice: once as the key to register under and once for the
    // constructor, so that Secure knows which of the four it serves.
    for (uint8_t command : {CMD_SECURE, CMD_SECURE_WRITE, CMD_SECURE_READ, CMD_SECURE_READ_WRITE})
        install<Secure>(sim, command, st, command);
    install<ImageChecksum>(sim, CMD_IMAGE_CHECKSUM, st);
    install<DeviceInfo>(sim, CMD_DEVICE_INFO, st);
    install<FindHandler>(sim, CMD_FIND_HANDLER, st);
    install<HandlerBin>(sim, CMD_HANDLER_PASS, st, true);
    install<HandlerBin>(sim, CMD_HANDLER_FAIL, st, false);
    return st;
}

}  // namespace sim
