/*
 * Runs a piece of game work on a door with no caller behind it and turns the way it ended into a
 * plain result. WithCommandDoor builds a platform on the files and clock it is given, with a line,
 * waits and shell that do nothing, and hands the work a Door over it. An ending reaches it as an
 * exception, while warnings gather in the platform.
 */
#include "commands/command_door.h"

#include "platform/generator_random.h"

namespace craps {

namespace {

// No caller: nothing is ever opened.
class NoLine : public SerialLine {
public:
    int Open(const std::string&) override { return error::kBadFileNameOrNumber; }
    bool CharWaiting() override { return false; }
    int ReadChar(unsigned char&) override { return error::kDeviceIo; }
    int Write(std::string_view) override { return error::kNone; }
    std::uint8_t ModemStatus() override { return 0; }
    std::uint8_t ModemControl() override { return 0; }
    void SetModemControl(std::uint8_t) override {}
    void Close() override {}
};

struct DoorEnded {
    ExitStatus status;
};

class CommandPlatform : public Platform {
public:
    CommandPlatform(Files& files, Clock& clock) : files_(files), clock_(clock) {}

    Console& TheConsole() override { return console_; }
    SerialLine& Line() override { return line_; }
    Files& TheFiles() override { return files_; }
    Clock& TheClock() override { return clock_; }
    Random& TheRandom() override { return random_; }
    void Wait(int, LineWatch) override {}
    void RunShell() override {}
    void Warn(std::string_view text) override { warnings.emplace_back(text); }
    // What the game's operations do here asks no setting of a visit.
    std::string Setting(const std::string&) override { return {}; }
    bool IsOpenSocket(int) override { return false; }
    void KeepKeysOffStandardInput() override {}

    std::vector<std::string> warnings;

protected:
    void End(ExitStatus status) override {
        RunEndingHook(static_cast<int>(status));
        // Unwinds out of the work to WithCommandDoor, so the process lives on and a command can go
        // on to its next step.
        throw DoorEnded{status};
    }

private:
    Files& files_;
    Clock& clock_;
    Console console_;
    NoLine line_;
    GeneratorRandom random_;
};

}  // namespace

DoorWork WithCommandDoor(Files& files, Clock& clock, const std::function<void(Door&)>& work) {
    // Stays outside the try because its warnings are read after an unwinding has destroyed the
    // door.
    CommandPlatform platform(files, clock);
    DoorWork done;
    try {
        Door door(platform);
        // Nobody is on a line: the error handler's lines go to the sysop alone.
        door.session.isLocal = true;
        // Work that assigns a whole new session replaces isLocal too, so that session must carry
        // the flag itself.
        work(door);
    } catch (const DoorEnded& ended) {
        done.ended = true;
        done.status = ended.status;
    }
    // Filled after a normal end as well: warnings "a" and "b" give "a; b" with ended still false.
    for (const std::string& warning : platform.warnings) done.line += (done.line.empty() ? "" : "; ") + warning;
    return done;
}

}  // namespace craps
