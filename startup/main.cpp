// The door's program: one run is one caller's visit. See README.md for the exit statuses.
#include <exception>
#include <string>

#include "common/door.h"
#include "platform/linux/linux_platform.h"
#include "startup/entry.h"

int main(int argc, char** argv) {
    // Everything after the program's name is the one argument, blanks included.
    std::string argument;
    for (int i = 1; i < argc; ++i) argument += (i > 1 ? " " : "") + std::string(argv[i]);

    craps::LinuxPlatform platform;
    try {
        craps::Door door(platform);
        craps::RunDoor(door, argument);
    } catch (const std::exception& failure) {
        platform.Warn(std::string(craps::kProgramTitle) + ": " + failure.what());
        platform.EndProgram(craps::ExitStatus::kFailure);
    }
}
