#pragma once

// The drop file the BBS writes for each visit, in the five formats the door knows.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/door.h"

namespace craps {

// Checks the drop file named by the configuration and reads it into the session, or
// refuses the start. When it returns, isLocal says whether the caller needs the port.
void ReadDropFile(Door& door);

enum class DropFormat { kWildcat, kPcboard, kRbbs, kDoorSys, kDoor32 };
// The format a door type names, in any letter case; nullopt when it names none of them.
std::optional<DropFormat> DropFormatNamed(std::string_view doorType);
// The door type's name in capitals, as the sysop writes it.
const char* DropFormatName(DropFormat format);

// What a drop file says about colour sequences for the caller.
enum class AnsiChoice { kUnchanged, kOn, kOff };

// The outcome of reading one drop file. A file the door cannot use has a failure code for
// the error handler and a problem that tells the sysop what is wrong with it.
struct DropReading {
    AnsiChoice ansi = AnsiChoice::kUnchanged;
    int failure = error::kNone;
    std::string problem;
};

// Lines 1 to 35 of a line-oriented drop file. Longer files are read to their end, but
// nothing past line 35 is kept; a line the file does not have is empty.
class DropLines {
public:
    static constexpr int kKept = 35;
    explicit DropLines(std::string_view bytes);
    const std::string& operator[](int number) const { return lines_.at(static_cast<std::size_t>(number - 1)); }
    // How many lines the file has, those past line 35 included.
    std::size_t Count() const { return count_; }

private:
    std::array<std::string, kKept> lines_;
    std::size_t count_ = 0;
};

// Each reader takes the fields of its format in the BBS's order and stops at the file's
// own local test when the caller sits at the local keyboard: the visit is then local,
// shown as "Local", and the port fields that follow are left alone.
DropReading ReadWildcat(std::string_view bytes, DoorSession& session);
DropReading ReadDoorSys(std::string_view bytes, DoorSession& session);
// The first 128-byte record; longer files (some BBSes write 144 bytes) keep the rest
// to themselves, and NUL padding in the text fields counts as blanks.
DropReading ReadPcboard(std::string_view bytes, DoorSession& session);
DropReading ReadRbbs(std::string_view bytes, DoorSession& session);
// DOOR32.SYS, as today's BBS software writes it for a door that takes its caller as a
// descriptor: comm type 0 is a local visit; otherwise the caller's line is the descriptor
// of line 2 (port name "HANDLEn"), or the door's own standard input and output for a
// handle of 0 or -1 (port name "STDIO").
DropReading ReadDoor32(std::string_view bytes, DoorSession& session);

}  // namespace craps
