// The simulator's socket model: what programming, erasing and securing do to the device, how
// forced results run out, and how parts come and go.
#include <gtest/gtest.h>

#include "sim/protocol.h"
#include "sim/socket.h"

namespace {

using sim::Part;
using sim::ProgrammerState;
using sim::Socket;

// Tells a failure part way through from a clean run: the first part stops at its failing address,
// and the second takes the same RAM contents to the end.
TEST(OpsSocket, ProgrammingWritesRamUpToTheFailingAddress)
{
    ProgrammerState st;
    Socket socket(st);
    Part p = Part::blank("p", 16);
    // The failing address is the first byte left unwritten. With 5, addresses 0 to 4 take their
    // RAM bytes, so address 4 holds 5, while address 5 still reads 0xFF.
    p.programFailAt = 5;
    socket.insert(p);
    const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    st.ram.writeData(0, data, sizeof data);

    uint32_t at = 0;
    EXPECT_EQ(socket.program(&at), sim::RESULT_PROGRAM_FAILED_AT);
    EXPECT_EQ(at, 5u);
    EXPECT_EQ(socket.device().contents[4], 5);
    EXPECT_EQ(socket.device().contents[5], 0xFF);

    // Inserting a part replaces the failed one without a remove(), and the RAM keeps its 16 bytes,
    // so nothing has to be loaded again.
    socket.insert(Part::blank("q", 16));
    EXPECT_EQ(socket.program(&at), sim::RESULT_OK);
    EXPECT_FALSE(socket.compareWithRam().differs);
    EXPECT_EQ(socket.deviceChecksum(), socket.ramChecksum());
}

TEST(OpsSocket, SecurityNeedsContentsAndEraseLiftsIt)
{
    ProgrammerState st;
    Socket socket(st);
    socket.insert(Part::blank("p", 8));
    EXPECT_EQ(socket.secure(sim::CMD_SECURE_WRITE), sim::RESULT_BLANK_CANNOT_SECURE);
    socket.insert(Part::programmed("p", 8));
    EXPECT_EQ(socket.secure(sim::CMD_SECURE_WRITE), sim::RESULT_OK);
    EXPECT_EQ(socket.device().security, 1);
    // Erasing resets two things, the contents and the security value, which goes from the 1 left
    // by the secure write to 3.
    EXPECT_EQ(socket.erase(), sim::RESULT_OK);
    EXPECT_TRUE(socket.device().isBlank());
    EXPECT_EQ(socket.device().security, 3);
}

TEST(OpsSocket, ResultsComeForcedThenFromTheSocket)
{
    ProgrammerState st;
    Socket socket(st);
    // The count of 2 is used up by the first and third queries. The verify query between them
    // takes nothing from it, and the fourth query gets the socket's own answer.
    socket.forceResult(sim::CMD_BLANK_CHECK, sim::RESULT_WRONG_ADAPTER, 2);
    EXPECT_EQ(socket.socketResult(sim::CMD_BLANK_CHECK), sim::RESULT_WRONG_ADAPTER);
    EXPECT_EQ(socket.socketResult(sim::CMD_VERIFY), sim::RESULT_OK) << "forced for one command byte only";
    EXPECT_EQ(socket.socketResult(sim::CMD_BLANK_CHECK), sim::RESULT_WRONG_ADAPTER);
    EXPECT_EQ(socket.socketResult(sim::CMD_BLANK_CHECK), sim::RESULT_OK);
    // No part was inserted in this test, yet the queries above could answer RESULT_OK: a new
    // socket counts as occupied until remove() empties it.
    socket.remove();
    EXPECT_EQ(socket.socketResult(sim::CMD_BLANK_CHECK), sim::RESULT_NO_DEVICE);
    // The socket is still empty here, so this also fixes the order of the checks: a missing
    // adapter is reported before a missing device.
    st.adapterId = sim::ADAPTER_NONE;
    EXPECT_EQ(socket.socketResult(sim::CMD_BLANK_CHECK), sim::RESULT_NO_ADAPTER);
}

TEST(OpsSocket, WithoutItsSetUpTheProgrammerRefusesAndTheAlgorithmNamesTheKindOfDevice)
{
    ProgrammerState st;
    Socket socket(st);
    Part p = Part::blank("p", 8);
    // Security and reset polarity get different values so that the first byte of the info record
    // shows which of the two was reported.
    p.device.security = 2;
    p.device.resetPolarity = 1;
    socket.insert(p);
    // With this flag on, a part in the socket is not enough: the socket's own result stays a
    // refusal until the gate array is configured and an algorithm file is loaded.
    socket.requireSetup = true;
    EXPECT_EQ(socket.socketResult(sim::CMD_BLANK_CHECK), sim::RESULT_INCOMPATIBLE_ALGORITHM);

    st.gateArray.configured = true;
    st.algorithmFile.loaded = true;
    st.algorithmFile.name = "ZRBALG1";
    EXPECT_EQ(socket.socketResult(sim::CMD_BLANK_CHECK), sim::RESULT_OK);
    EXPECT_EQ(socket.infoRecord()[0], 2) << "a PLD reports its security";
    // Only the algorithm's name changes, not the part. The record is therefore worked out on each
    // call, and its first byte goes from the security, 2, to the reset polarity, 1.
    st.algorithmFile.name = "ZRSALG2";
    EXPECT_EQ(socket.infoRecord()[0], 1) << "a serial PROM its reset polarity";
}

TEST(OpsSocket, PartsComeInOrderAndLeaveThroughTheBins)
{
    ProgrammerState st;
    Socket socket(st);
    socket.queue(Part::blank("a", 8));
    // A missing part takes up a place in the queue. insertNext() succeeds for it although nothing
    // is present, and its label still ends up in a bin.
    socket.queue(Part::missing("b"));
    EXPECT_TRUE(socket.insertNext());
    EXPECT_EQ(socket.label(), "a");
    socket.bin(true);
    EXPECT_FALSE(socket.present());
    EXPECT_TRUE(socket.insertNext());
    EXPECT_FALSE(socket.present()) << "the handler left the socket empty";
    socket.bin(false);
    // The return value tells whether the queue had an entry, not whether a part is in the socket,
    // so it turns false only after both entries are used.
    EXPECT_FALSE(socket.insertNext());
    EXPECT_EQ(socket.binned(true), std::vector<std::string>{"a"});
    EXPECT_EQ(socket.binned(false), std::vector<std::string>{"b"});
}

}  // namespace
