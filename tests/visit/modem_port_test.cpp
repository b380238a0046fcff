// Opening the caller's port from the configuration and drop-file values, and what a local
// visit does instead.

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "startup/entry.h"
#include "startup/modem_port.h"
#include "sysop/arm_keys.h"
#include "terminal/output.h"
#include "terminal/time_limit.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

// The settings as text, and the string the line must be opened with: port name, colon, speed, then
// the line settings, which bring their own leading comma.
struct PortCase {
    const char* name;
    std::string portSpeedSetting, portName, callerSpeed, lineSettings;
    std::string openText;
};

void PrintTo(const PortCase& c, std::ostream* out) { *out << c.name; }

class OpenPortTest : public DoorTest, public ::testing::WithParamInterface<PortCase> {};

// The port's speed and the caller's speed can differ. In LockedPort the line opens at 19200 while
// the status line still shows (2400).
TEST_P(OpenPortTest, OpensAtTheRightSpeedAndShowsTheCallersSpeed) {
    const PortCase& c = GetParam();
    DoorSession& session = door.session;
    session.callerName = "Jane Caller";
    session.minutesLeft = "30";
    session.portSpeedSetting = c.portSpeedSetting;
    session.portName = c.portName;
    session.callerSpeed = c.callerSpeed;
    session.lineSettings = c.lineSettings;

    OpenModemPort(door);
    ArmSysopKeys(door);
    StartTimeLimit(door);

    EXPECT_EQ(platform.line.openText, c.openText);
    EXPECT_TRUE(platform.line.open);
    EXPECT_TRUE(door.portOpen);
    EXPECT_EQ(session.baudText, c.callerSpeed);
    const std::string shown = "(" + c.callerSpeed + ")";
    // The speed starts at column 60, and the end column follows from its length: (2400) has 6
    // characters, so columns 60 to 65 are read.
    EXPECT_EQ(screen().RowText(24, 60, 59 + static_cast<int>(shown.size())), shown);
    // Every line to a remote caller ends with CR and LF.
    TakeSent();
    SendLine(door, "Hi");
    EXPECT_EQ(TakeSent(), "Hi\r\n");
}

// NO means the port runs at the caller's speed, in capitals or small letters and with blanks
// around it. A number is used as the port's speed instead.
INSTANTIATE_TEST_SUITE_P(
    Settings, OpenPortTest,
    ::testing::Values(PortCase{"CallersSpeed", "NO", "COM1", "2400", ",E,7,1,CS,DS,CD", "COM1:2400,E,7,1,CS,DS,CD"},
                      PortCase{"LockedPort", "19200", "COM2", "2400", ",N,8,1,CS,DS,CD", "COM2:19200,N,8,1,CS,DS,CD"},
                      PortCase{"NoInSmallLetters", "no", "COM1", "9600", ",N,8,1,CS,DS,CD",
                               "COM1:9600,N,8,1,CS,DS,CD"},
                      PortCase{"NoWithBlanks", " No ", "COM1", "9600", ",N,8,1,CS,DS,CD", "COM1:9600,N,8,1,CS,DS,CD"}),
    [](const ::testing::TestParamInfo<PortCase>& param) { return std::string(param.param.name); });

// The same report must reach the top row of the screen and the warnings, while the error file
// holds the number 53. The port must stay marked as closed, with nothing sent on it.
TEST_F(DoorTest, APortThatWillNotOpenEndsTheVisitThroughTheErrorHandler) {
    DoorSession& session = door.session;
    session.portSpeedSetting = "NO";
    session.portName = "COM1";
    session.callerSpeed = "2400";
    session.lineSettings = ",N,8,1,CS,DS,CD";
    platform.line.openResult = error::kFileNotFound;

    EXPECT_EQ(RunToEnd([&] { OpenModemPort(door); }), ExitStatus::kFailure);
    EXPECT_FALSE(door.portOpen);
    const std::string report = "Serial port COM1:2400,N,8,1,CS,DS,CD could not be opened (File not found)";
    // Compares only the start of the row, so whatever follows the report does not matter.
    EXPECT_EQ(screen().RowText(1).substr(0, report.size()), report);
    ASSERT_EQ(platform.warnings.size(), 1u);
    EXPECT_EQ(platform.warnings[0], report);
    EXPECT_NE(dir.Read("door.ERR").find("ERROR 53"), std::string::npos);
    EXPECT_TRUE(platform.line.sent.empty());
}

// F7 is pressed before F10, so a chat would have had its chance to start before the visit ends.
// The word LOCAL takes the place of a configuration file's name.
TEST_F(DoorTest, ALocalTestVisitOpensNoPortAndKeepsF7Off) {
    platform.PressLocal(SpecialKey(scan::kF7), 1);
    platform.PressLocal(SpecialKey(scan::kF10), 2);
    EXPECT_EQ(RunToEnd([&] { RunDoor(door, "LOCAL"); }), ExitStatus::kSysopKick);
    EXPECT_TRUE(platform.line.openText.empty());
    EXPECT_FALSE(door.portOpen);
    bool chatted = false, kicked = false;
    // Searches the rows above the two status rows, since either message may stand on any of them.
    for (int row = 1; row <= 23; ++row) {
        chatted |= screen().RowText(row).find("Sysop, press") != std::string::npos;
        kicked |= screen().RowText(row).find("Returning you to DOS") != std::string::npos;
    }
    EXPECT_FALSE(chatted);
    // Proves that the keys were being read, without which the missing chat would show nothing.
    EXPECT_TRUE(kicked);
}

}  // namespace
}  // namespace craps::testing
