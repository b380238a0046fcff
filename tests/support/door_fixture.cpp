/*
 * Gives tests a throwaway folder and a door already in the middle of a visit. TempDir owns the
 * folder from construction to destruction, and WriteRemoteVisitFiles fills one with the files a
 * visit starts from. DoorTest instead sets the session up in memory, after which a test runs work
 * through RunToEnd and collects what went down the line with TakeSent.
 */
#include "tests/support/door_fixture.h"

#include <fstream>
#include <sstream>
#include <stdlib.h>

#include "startup/configuration.h"
#include "terminal/colour.h"
#include "terminal/time_limit.h"

namespace craps::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "craps-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself; on failure the path stays empty, and the
    // destructor then removes nothing.
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
    // A missing file reads as an empty string, so use Exists to tell the two apart.
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

void WriteRemoteVisitFiles(const TempDir& dir, const std::string& graphics, const std::string& plainScoreboard) {
    dir.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\n" + plainScoreboard +
                               "\r\nSCORES.ANS\r\n1\r\nNO\r\n");
    std::string dropFile = "COM1:\r\n2400\r\n8\r\n";
    for (int line = 4; line <= 9; ++line) dropFile += "\r\n";
    dropFile += "Jane Caller\r\n";
    for (int line = 11; line <= 18; ++line) dropFile += "\r\n";
    dropFile += "30\r\n" + graphics + "\r\n";
    dir.Write("DOOR.SYS", dropFile);
}

void DoorTest::StartRemoteVisit(bool ansi, const std::string& minutes) {
    DoorSession& session = door.session;
    session.callerName = "Jane Caller";
    session.bbsName = "The Pit BBS";
    session.minutesLeft = minutes;
    session.callerSpeed = "2400";
    session.baudText = "2400";
    session.portName = "COM1";
    session.lineSettings = ",N,8,1,CS,DS,CD";
    session.sendLineFeed = true;
    session.useAnsi = ansi;
    platform.line.Open("COM1:2400,N,8,1,CS,DS,CD");
    door.portOpen = true;
    if (ansi) EnableAnsi(door);
    StartTimeLimit(door);
    // Whatever the set-up sent is dropped, so TakeSent returns only the test's own output.
    platform.line.sent.clear();
}

void DoorTest::StartLocalVisit() {
    SetLocalVisit(door);
    StartTimeLimit(door);
}

// An empty result means that work returned without ending the visit; exceptions other than
// VisitEnded pass through.
std::optional<ExitStatus> DoorTest::RunToEnd(const std::function<void()>& work) {
    try {
        work();
    } catch (const VisitEnded& ended) {
        return ended.status;
    }
    return std::nullopt;
}

std::string DoorTest::TakeSent() {
    std::string sent = platform.line.sent;
    platform.line.sent.clear();
    return sent;
}

}  // namespace craps::testing
