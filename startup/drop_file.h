#pragma once

// The drop file the BBS writes for each visit, in the formats the door knows.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/door.h"

namespace craps {

// Checks the drop file named by the configuration and reads it into the session, or
// refuses the start. When it returns, isLocal says whether the caller needs the port.
void ReadDropFile(Door& door);

// What a drop file says about colour sequences for the caller.
enum class AnsiChoice { kUnchanged, kOn, kOff };

// The outcome of reading one drop file. A file the door cannot use has a failure code for
// the error handler and a problem that tells the sysop what is wrong with it.
struct DropReading {
    AnsiChoice ansi = AnsiChoice::kUnchanged;
    int failure = error::kNone;
    std::string problem;
    // A file that says the visit is local: what else it tells, for the rule that a file
    // which tells of a caller all the same is a remote visit (said_local.h). The reader
    // leaves the visit local; only the machine can say whether a descriptor is a socket.
    struct SaidLocal {
        bool said = false;
        std::string sign;        // what said so: "comm type 0", "COM0: on line 1"
        int handle = -1;         // a descriptor the file names for the caller, or -1 for none
        std::string speed;       // the speed line's number when it is above 0, else empty
        std::string speedField;  // where the speed stands: "line 3"
        AnsiChoice ansi = AnsiChoice::kUnchanged;  // the file's colour choice for a caller
        std::string advice;      // what the sysop may set instead, or empty
    } saidLocal;
};

// Lines 1 to 52 of a line-oriented drop file (the long DOOR.SYS, whose line 36 is the
// caller's alias). Longer files are read to their end, but nothing past line 52 is kept;
// a line the file does not have is empty.
class DropLines {
public:
    static constexpr int kKept = 52;
    explicit DropLines(std::string_view bytes);
    const std::string& operator[](int number) const { return lines_.at(static_cast<std::size_t>(number - 1)); }
    // How many lines the file has, those past line 35 included.
    std::size_t Count() const { return count_; }

private:
    std::array<std::string, kKept> lines_;
    std::size_t count_ = 0;
};

// Reads the fields of one kind of drop file into the session.
using DropReader = DropReading (*)(std::string_view bytes, DoorSession& session);

// A kind of drop file: each reader takes the fields of its format in the BBS's order and
// stops at the file's own local test when the caller sits at the local keyboard: the
// visit is then local, shown as "Local", and the port fields that follow are left alone.
struct DropKind {
    const char* name;        // the door type that names it, in capitals, as the sysop writes it
    DropReader reader;
    const char* fuzzTarget;  // the fuzz target that feeds the reader any bytes
    // The name BBS software writes it under, in any letter case; ? is the node's digit or
    // letter (DORINFO1.DEF, DORINFOA.DEF).
    const char* fileName;
};

// Every kind the door reads. A new kind is a row of this table and its reader, both in
// drop_file.cpp; the fuzz build takes its targets from the table.
std::span<const DropKind> DropKinds();
// The kind a door type names, in any letter case; nullptr when it names none of them.
const DropKind* DropKindNamed(std::string_view doorType);

}  // namespace craps
