#include "link/testing/RecordingSerialBackend.h"

#include <gtest/gtest.h>

namespace {

// The transfer tests trust this recorder, so its own rules are checked here.
TEST(RecordingSerialBackendTest, RecordsBytesWithThePausesThatFollowedThem) {
    RecordingSerialBackend backend(std::vector<SerialPortInfo>{{"/dev/ttyUSB0", "A"}});
    Pauser pause = backend.pauser();
    EXPECT_FALSE(backend.writeByte('x')) << "nothing goes out before an open";
    ASSERT_EQ(backend.openPort("/dev/ttyUSB0"), SerialOpenStatus::opened);
    ASSERT_TRUE(backend.writeByte('a'));
    pause(50);
    ASSERT_TRUE(backend.writeByte('b'));
    ASSERT_TRUE(backend.writeByte('c'));
    pause(500);
    pause(20);
    EXPECT_EQ(backend.wire(), (std::vector<WireByte>{{'a', {50}}, {'b', {}}, {'c', {500, 20}}}));
    EXPECT_EQ(backend.totalPauseMs(), 570);
    EXPECT_EQ(backend.writeAttempts(), 4u);
}

TEST(RecordingSerialBackendTest, OpensOnlyListedPortsAndFailsFromTheNthWrite) {
    RecordingSerialBackend backend(std::vector<SerialPortInfo>{{"/dev/ttyUSB0", "A"}});
    EXPECT_EQ(backend.openPort("/dev/ttyUSB9"), SerialOpenStatus::notFound);
    backend.setOpenStatus(SerialOpenStatus::busy);
    EXPECT_EQ(backend.openPort("/dev/ttyUSB0"), SerialOpenStatus::busy);
    backend.setOpenStatus(SerialOpenStatus::opened);
    ASSERT_EQ(backend.openPort("/dev/ttyUSB0"), SerialOpenStatus::opened);
    backend.failFromWrite(3);
    EXPECT_TRUE(backend.writeByte('1'));
    EXPECT_TRUE(backend.writeByte('2'));
    EXPECT_FALSE(backend.writeByte('3'));
    EXPECT_FALSE(backend.writeByte('4'));
    EXPECT_EQ(backend.bytes(), "12");
}

}  // namespace
