#pragma once

// A door on the scripted platform, in a fresh directory of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/door.h"
#include "platform/fake/fake_platform.h"

namespace craps::testing {

// A temporary directory removed again at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
};

// The configuration file and DOOR.SYS of a remote visit by Jane Caller at 2400 bps on COM1
// with 30 minutes, the drop file's graphics line as given ("GR" or "NG").
void WriteRemoteVisitFiles(const TempDir& dir, const std::string& graphics = "GR",
                           const std::string& plainScoreboard = "SCORES.TXT");

class DoorTest : public ::testing::Test {
protected:
    DoorTest() : platform(dir.Path()), door(platform) {}

    // A remote caller on an open port, with ANSI as asked; the visit clock started.
    void StartRemoteVisit(bool ansi = true, const std::string& minutes = "30");
    // A local test visit with its clock started.
    void StartLocalVisit();
    // Runs the door until its visit ends and returns how; nullopt when it returned.
    std::optional<ExitStatus> RunToEnd(const std::function<void()>& work);
    // What the caller received since the last call.
    std::string TakeSent();

    TempDir dir;
    FakePlatform platform;
    Door door;
    ScreenModel& screen() { return door.screen(); }
};

}  // namespace craps::testing
