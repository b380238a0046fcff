/*
 * Checks how a door takes its caller from a BBS drop file, in layers that build on one another.
 * Small builders make the file's bytes in memory, and the reader tests hand these straight to one
 * format's reader and compare the session it fills. The fixture tests write the bytes to a
 * temporary folder and run ReadDropFile on a scripted platform, which brings in file lookup, age,
 * refusals, the error log and the local-or-remote decision. The last tests go on to OpenModemPort
 * or the whole of RunDoor, because the port name, speed and settings left in the session become
 * the port's open text.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/keys.h"
#include "platform/linux/linux_serial_line.h"
#include "startup/drop_file.h"
#include "startup/entry.h"
#include "startup/modem_port.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::DoorTest;
using testing::TempDir;

// The tail of a port's open text: seven data bits with even parity here, eight with none below.
// Port name, colon, speed and tail are joined later, so COM1, 2400 and the eight-bit tail open as
// COM1:2400,N,8,1,CS,DS,CD. The leading comma belongs to the value, so a reader that leaves the
// settings empty leads to a plain COM1:300.
constexpr const char* kE71 = ",E,7,1,CS,DS,CD";
constexpr const char* kN81 = ",N,8,1,CS,DS,CD";

// A kind's reader, found by the door type that names it, as ReadDropFile finds it.
DropReading ReadAs(const char* type, std::string_view bytes, DoorSession& session) {
    const DropKind* kind = DropKindNamed(type);
    // ADD_FAILURE marks the test failed without returning, which gtest's ASSERT macros cannot do
    // in a function that returns a value. The empty reading then goes back in place of a call
    // through a null kind, and the other cases of the table still run.
    if (kind == nullptr) {
        ADD_FAILURE() << "no drop-file kind " << type;
        return {};
    }
    return kind->reader(bytes, session);
}
// These wrappers share one signature, so the table of unusable files can hold them as plain
// function pointers beside the bytes they are to read.
DropReading ReadWildcat(std::string_view bytes, DoorSession& session) { return ReadAs("WILDCAT", bytes, session); }
DropReading ReadPcboard(std::string_view bytes, DoorSession& session) { return ReadAs("PCBOARD", bytes, session); }
DropReading ReadRbbs(std::string_view bytes, DoorSession& session) { return ReadAs("RBBS", bytes, session); }
DropReading ReadDoorSys(std::string_view bytes, DoorSession& session) { return ReadAs("DOOR.SYS", bytes, session); }
DropReading ReadDoor32(std::string_view bytes, DoorSession& session) { return ReadAs("DOOR32.SYS", bytes, session); }

// A line-oriented file of count lines, the ones given and the rest empty.
std::string LineFile(const std::map<int, std::string>& given, int count, const std::string& end = "\r\n") {
    std::string bytes;
    // Lines count from 1, as the readers' messages count them, and a key above count is left out
    // without a word. {1: JANE, 5: 10} with count 6 gives JANE, three empty lines, 10 and one more
    // empty line.
    for (int n = 1; n <= count; ++n) {
        auto line = given.find(n);
        // The last line gets its end too, so a file of 19 lines stops right after the nineteenth
        // end and has no twentieth line. The tests of files cut short depend on that.
        bytes += (line == given.end() ? std::string() : line->second) + end;
    }
    return bytes;
}

// Every second CR LF of a file made a bare LF, as half-converted files have them.
std::string MixEnds(const std::string& crlf) {
    std::string mixed;
    bool drop = false;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        // The toggle stands last in the chain, so it flips at a real CR LF and not at other
        // characters. It starts false, so the first pair loses its CR, the second keeps it, and so
        // on: a CRLF b CRLF becomes a LF b CRLF.
        if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n' && (drop = !drop)) continue;
        mixed += crlf[i];
    }
    return mixed;
}

// Every CR LF of a file made, in turn, a bare CR, a bare LF and CR LF again: the three line
// ends a BBS, an editor on another system and a half-converted copy leave, all in one file.
// A bare CR before an empty line would make CR LF with that line's end, one end and not
// two, as any reader takes it: there the CR LF stays.
std::string ThreeEnds(const std::string& crlf) {
    std::string mixed;
    int line = 0;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') {
            // Looks at the character after the pair: a CR there means that the next line is empty.
            // At the end of the file the bounds test makes this false, so a last line whose turn
            // it is does end in a bare CR.
            bool emptyNext = i + 2 < crlf.size() && crlf[i + 2] == '\r';
            // The turn goes by line number modulo 3: four filled lines a, b, c, d come out as a
            // CR, b LF, c CRLF, d CR. Two lines in a row can't merge in the other turns, since a
            // LF followed by CR LF still reads as two ends.
            mixed += line % 3 == 0 ? (emptyNext ? "\r\n" : "\r") : line % 3 == 1 ? "\n" : "\r\n";
            ++line;
            // Skips the LF of the pair, for which an end has just been written; the loop's own
            // step passes the CR.
            ++i;
            continue;
        }
        mixed += crlf[i];
    }
    return mixed;
}

// What a reader leaves in the session, field by field.
struct Expected {
    // The tables fill these by position, in this order. A row that stops after lineSettings
    // therefore expects a remote caller and a file that makes no colour choice, as the defaults
    // below say.
    std::string callerName, minutesLeft, portName, callerSpeed, lineSettings;
    bool isLocal = false;
    AnsiChoice ansi = AnsiChoice::kUnchanged;
};

// Uses EXPECT throughout, so one wrong row shows all its wrong fields at once. The failure code
// comes first with the reader's own problem text, as a reader that gave up early explains the
// empty fields that follow.
void ExpectSession(const DoorSession& s, const DropReading& reading, const Expected& e, const std::string& what) {
    EXPECT_EQ(reading.failure, error::kNone) << what << ": " << reading.problem;
    EXPECT_EQ(s.callerName, e.callerName) << what;
    EXPECT_EQ(s.minutesLeft, e.minutesLeft) << what;
    EXPECT_EQ(s.portName, e.portName) << what;
    EXPECT_EQ(s.callerSpeed, e.callerSpeed) << what;
    EXPECT_EQ(s.lineSettings, e.lineSettings) << what;
    EXPECT_EQ(s.isLocal, e.isLocal) << what;
    // A reader writes this text for a local caller and leaves it empty for a remote one. What the
    // status line shows for a remote caller, such as Telnet, is filled in further on in the
    // start-up.
    EXPECT_EQ(s.baudText, e.isLocal ? "Local" : "") << what;
    EXPECT_EQ(reading.ansi, e.ansi) << what;
}

TEST(DropKindNamed, TakesTheFiveTypesInAnyLetterCase) {
    // Letter case is ignored but nothing else is: one blank before or after, a missing dot or a
    // missing last letter gives no kind. DOOR32.SY is there to catch a comparison that stops at
    // the shorter text, and the empty type one that takes any prefix.
    const struct {
        const char* type;
        const char* kind;  // nullptr: no kind
    } cases[] = {
        {"WILDCAT", "WILDCAT"},       {"wildcat", "WILDCAT"},       {"WildCat", "WILDCAT"},
        {"PCBOARD", "PCBOARD"},       {"pcboard", "PCBOARD"},       {"RBBS", "RBBS"},
        {"rbbs", "RBBS"},             {"DOOR.SYS", "DOOR.SYS"},     {"door.sys", "DOOR.SYS"},
        {"Door.Sys", "DOOR.SYS"},     {"DOOR32.SYS", "DOOR32.SYS"}, {"door32.sys", "DOOR32.SYS"},
        {"Door32.Sys", "DOOR32.SYS"}, {"DOOR32", nullptr},          {"DOOR32.SY", nullptr},
        {"DOOR32.SYS ", nullptr},     {"DOORSYS", nullptr},         {"WILDCAT ", nullptr},
        {" RBBS", nullptr},           {"", nullptr},                {"DORINFO", nullptr},
    };
    for (const auto& c : cases) {
        const DropKind* kind = DropKindNamed(c.type);
        if (c.kind == nullptr) {
            EXPECT_EQ(kind, nullptr) << '"' << c.type << '"';
        } else {
            // ASSERT and not EXPECT, because the next line reads through the pointer.
            ASSERT_NE(kind, nullptr) << '"' << c.type << '"';
            EXPECT_STREQ(kind->name, c.kind) << '"' << c.type << '"';
        }
    }
}

// Each kind has a reader and a fuzz target of its own, and the fuzz target has the seed
// files that fuzz/run starts it from.
TEST(DropKinds, EachHasItsOwnReaderAndFuzzTargetWithSeeds) {
    // A set's insert reports false for a value it already holds, so two kinds that share a name, a
    // reader or a fuzz target fail at the second of them, with its name in the message.
    std::set<std::string> names, targets;
    std::set<DropReader> readers;
    for (const DropKind& kind : DropKinds()) {
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_TRUE(readers.insert(kind.reader).second) << kind.name;
        EXPECT_TRUE(targets.insert(kind.fuzzTarget).second) << kind.name;
        // The folder is looked up in the source tree through a path compiled into the test, so the
        // test needs that tree where it was built. A new kind fails here until its seed folder
        // exists and holds at least one file.
        std::filesystem::path seeds = std::filesystem::path(CRAPS_SOURCE_DIR) / "fuzz" / "corpus" / kind.fuzzTarget;
        // The order of the two tests matters: is_empty throws for a path that does not exist, and
        // the && keeps it from being asked about one.
        EXPECT_TRUE(std::filesystem::is_directory(seeds) && !std::filesystem::is_empty(seeds)) << seeds;
    }
}

TEST(DropLines, KeepsLinesOneToThirtyFiveAndGivesEmptyLinesBeyondTheFile) {
    std::map<int, std::string> given;
    // Forty lines are more than the thirty-five that are kept, so the last kept line is read from
    // a file that goes on after it.
    for (int n = 1; n <= 40; ++n) given[n] = "line " + std::to_string(n);
    DropLines forty(LineFile(given, 40, "\n"));
    EXPECT_EQ(forty[1], "line 1");
    EXPECT_EQ(forty[35], "line 35");

    DropLines three(LineFile({{1, "a"}, {2, "b"}, {3, "c"}}, 3));
    EXPECT_EQ(three[3], "c");
    EXPECT_EQ(three[4], "");
    EXPECT_EQ(three[35], "");
}

// A WILDCAT file of 29 lines with the fields the door reads.
std::string Wildcat(const std::string& code, const std::string& colour, const std::string& line27,
                    const std::string& line28 = "", const std::string& end = "\r\n") {
    return LineFile({{1, "JOHN DOE"}, {2, code}, {5, "45"}, {6, colour}, {27, line27}, {28, line28}, {29, "COM2"}}, 29,
                    end);
}

TEST(ReadWildcat, TakesItsFieldsAndStopsAtTheLocalTest) {
    const struct {
        const char* what;
        std::string bytes;
        Expected expected;
    } cases[] = {
        {"code 0, colour, 7 bits", Wildcat("0", "COLOR", "7"),
         {"JOHN DOE", "45", "COM2", "2400", kE71, false, AnsiChoice::kOn}},
        {"code 1, mono, 8 bits", Wildcat("1", "MONO", "8"),
         {"JOHN DOE", "45", "COM2", "300", kN81, false, AnsiChoice::kOff}},
        {"empty code reads as 0", Wildcat("", "color", ""), {"JOHN DOE", "45", "COM2", "2400", kN81}},
        {"code 2", Wildcat("2", "", "71"), {"JOHN DOE", "45", "COM2", "1200", kE71}},
        {"code 3", Wildcat(" 3", "", "8"), {"JOHN DOE", "45", "COM2", "9600", kN81}},
        {"code 4", Wildcat("4", "", "8"), {"JOHN DOE", "45", "COM2", "19200", kN81}},
        {"code 6 is 38400", Wildcat("6", "", "8"), {"JOHN DOE", "45", "COM2", "38400", kN81}},
        {"LF only", Wildcat("0", "COLOR", "7", "", "\n"),
         {"JOHN DOE", "45", "COM2", "2400", kE71, false, AnsiChoice::kOn}},
        {"mixed line ends", MixEnds(Wildcat("0", "COLOR", "7")),
         {"JOHN DOE", "45", "COM2", "2400", kE71, false, AnsiChoice::kOn}},
        {"CR, LF and CR LF in one file", ThreeEnds(Wildcat("0", "COLOR", "7")),
         {"JOHN DOE", "45", "COM2", "2400", kE71, false, AnsiChoice::kOn}},
        // A local caller: the port, speed, colour and line fields are never looked at, not
        // even a baud code the door does not know.
        {"LOCAL", Wildcat("9", "COLOR", "7", "LOCAL"), {"JOHN DOE", "45", "", "", "", true}},
        {"local is in capitals only", Wildcat("0", "", "8", "local"), {"JOHN DOE", "45", "COM2", "2400", kN81}},
        {"a short file", LineFile({{1, "JANE"}, {5, "10"}}, 6), {"JANE", "10", "", "2400", kN81}},
    };
    for (const auto& c : cases) {
        // A fresh session for each row, since the fields a local file leaves alone are expected to
        // be empty and would otherwise still hold the row before.
        DoorSession session;
        DropReading reading = ReadWildcat(c.bytes, session);
        ExpectSession(session, reading, c.expected, c.what);
    }
}

TEST(ReadDoorSys, TakesItsFieldsAndStopsAtTheLocalTest) {
    auto doorSys = [](const std::string& port, const std::string& speed, const std::string& bits,
                      const std::string& graphics, const std::string& end = "\r\n") {
        // A DOOR.SYS of 52 lines, as BBS software writes it.
        return LineFile({{1, port}, {2, speed}, {3, bits}, {10, "Jane Caller"}, {19, "60"}, {20, graphics}}, 52, end);
    };
    const struct {
        const char* what;
        std::string bytes;
        Expected expected;
    } cases[] = {
        {"COM2:", doorSys("COM2:", "2400", "8", "GR"),
         {"Jane Caller", "60", "COM2", "2400", kN81, false, AnsiChoice::kOn}},
        {"COM1: at 38400, 7 bits, no graphics", doorSys("COM1:", "38400", "7", "NG"),
         {"Jane Caller", "60", "COM1", "38400", kE71, false, AnsiChoice::kOff}},
        {"LF only", doorSys("COM1:", "19200", "8", "GR", "\n"),
         {"Jane Caller", "60", "COM1", "19200", kN81, false, AnsiChoice::kOn}},
        // CR-only lines were once read as one: the fields shifted, the minutes were none,
        // and the caller went back at once with "time ran out".
        {"CR only", doorSys("COM1:", "19200", "8", "GR", "\r"),
         {"Jane Caller", "60", "COM1", "19200", kN81, false, AnsiChoice::kOn}},
        {"CR, LF and CR LF in one file", ThreeEnds(doorSys("COM2:", "2400", "7", "NG")),
         {"Jane Caller", "60", "COM2", "2400", kE71, false, AnsiChoice::kOff}},
        {"other graphics leave the colours", doorSys("COM1:", "9600", "", "7E"),
         {"Jane Caller", "60", "COM1", "9600", kN81}},
        {"COM0: is local", doorSys("COM0:", "2400", "7", "GR"), {"Jane Caller", "60", "", "", "", true}},
        {"a local file may end after line 19", LineFile({{1, "COM0:"}, {10, "Jane Caller"}, {19, "60"}}, 19),
         {"Jane Caller", "60", "", "", "", true}},
    };
    for (const auto& c : cases) {
        DoorSession session;
        DropReading reading = ReadDoorSys(c.bytes, session);
        ExpectSession(session, reading, c.expected, c.what);
    }
}

// A PCBOARD record built byte by byte.
std::string Pcboard(char graphics, const std::string& speed, const std::string& name, std::int16_t minutes, char port,
                    std::size_t size = 128, char fill = ' ') {
    // Size must be at least 126 for the port byte at offset 125. The short-file test passes 127,
    // one byte less than a record, and so still gets all its fields written.
    std::string record(size, fill);
    record[11] = graphics;
    // As many characters are replaced as are put in, so the record keeps its size and later fields
    // their offsets. The speed field is five bytes from 13 and the name 25 bytes from 84, which
    // ends at 108, just before the minutes. A longer text would run into the next field.
    record.replace(13, speed.size(), speed);
    record.replace(84, name.size(), name);
    // Made unsigned first, so that the shift works on the plain bit pattern. The low byte goes
    // first: 300 is 0x012C and is stored as 2C 01, and -5 is 0xFFFB and is stored as FB FF.
    auto bits = static_cast<std::uint16_t>(minutes);
    record[109] = static_cast<char>(bits & 0xFF);
    record[110] = static_cast<char>(bits >> 8);
    // The port is a digit character and not a number: '0' marks a local visit, '2' leads to COM2.
    record[125] = port;
    return record;
}

TEST(ReadPcboard, TakesItsFieldsAndStopsAtTheLocalTest) {
    // The name field is taken at its full width, so JOHN DOE comes back with the 17 blanks that
    // fill its 25 bytes.
    const std::string name25 = "JOHN DOE                 ";
    // One graphics byte decides two things: Y is colour with eight bits, N no colour with eight
    // bits, 7 no colour with seven, and G leaves both unset. It is read before the local test, so
    // the local row has settings and a colour choice but no port or speed. Minutes keep a blank
    // where a minus sign would stand, as in " 45" and "-5". If the NUL in the high byte became a
    // blank like the others, 45 would read as 0x202D, which is 8237.
    const struct {
        const char* what;
        std::string bytes;
        Expected expected;
    } cases[] = {
        {"port 2, ANSI, 45 minutes", Pcboard('Y', "2400 ", "JOHN DOE", 45, '2'),
         {name25, " 45", "COM2", "2400", kN81, false, AnsiChoice::kOn}},
        {"7 bits", Pcboard('7', "1200 ", "JOHN DOE", 300, '1'),
         {name25, " 300", "COM1", "1200", kE71, false, AnsiChoice::kOff}},
        {"8 bits, no ANSI", Pcboard('N', "19200", "JOHN DOE", 0, '1'),
         {name25, " 0", "COM1", "19200", kN81, false, AnsiChoice::kOff}},
        {"other graphics byte", Pcboard('G', "300  ", "JOHN DOE", -5, '1'), {name25, "-5", "COM1", "300", ""}},
        {"a full name", Pcboard('N', "2400 ", "ABCDEFGHIJKLMNOPQRSTUVWXY", 10, '1'),
         {"ABCDEFGHIJKLMNOPQRSTUVWXY", " 10", "COM1", "2400", kN81, false, AnsiChoice::kOff}},
        // A local caller's speed field is never looked at.
        {"port 0 is local", Pcboard('Y', "Local", "SYSOP", 45, '0'),
         {"SYSOP                    ", " 45", "", "", kN81, true, AnsiChoice::kOn}},
        // 144 bytes padded with NUL: the padding is blanks in the texts, but the high byte
        // of the minutes stays a zero.
        {"144 bytes with NUL padding", Pcboard('Y', std::string("9600") + '\0', "JOHN DOE", 45, '1', 144, '\0'),
         {name25, " 45", "COM1", "9600", kN81, false, AnsiChoice::kOn}},
        {"longer file, first record", Pcboard('N', "2400 ", "JOHN DOE", 45, '2') + Pcboard('Y', "9999 ", "X", 1, '1'),
         {name25, " 45", "COM2", "2400", kN81, false, AnsiChoice::kOff}},
    };
    for (const auto& c : cases) {
        DoorSession session;
        DropReading reading = ReadPcboard(c.bytes, session);
        ExpectSession(session, reading, c.expected, c.what);
    }
}

TEST(ReadPcboard, TakesTheStandardSpeeds) {
    // The field is five bytes wide, so 115200 can't fit and stands there as 11520; the reader
    // gives back the full figure. Blanks on either side of the digits are dropped for the session.
    const struct {
        const char* field;
        const char* speed;
    } cases[] = {
        {"300  ", "300"},     {"600  ", "600"},     {"1200 ", "1200"},    {"2400 ", "2400"},
        {"4800 ", "4800"},    {"9600 ", "9600"},    {"14400", "14400"},   {"19200", "19200"},
        {"28800", "28800"},   {"38400", "38400"},   {"57600", "57600"},   {"11520", "115200"},
        {" 2400", "2400"},
    };
    for (const auto& c : cases) {
        DoorSession session;
        DropReading reading = ReadPcboard(Pcboard('N', c.field, "X", 1, '1'), session);
        EXPECT_EQ(reading.failure, error::kNone) << c.field;
        EXPECT_EQ(session.callerSpeed, c.speed) << c.field;
    }
}

// A DOOR32.SYS of eleven lines, as a BBS writes it; the lines given replace the usual ones.
std::string Door32(const std::map<int, std::string>& given = {}, const std::string& end = "\r\n") {
    // A map walks its keys in rising order, so the lines come out as 1 to 11 whatever order a test
    // names them in. Replacing a line with an empty text keeps the line, now empty; it does not
    // shorten the file.
    std::map<int, std::string> lines = {{1, "2"},  {2, "7"},          {3, "38400"},      {4, "Pit BBS 1.0"},
                                        {5, "12"}, {6, "Jane Caller"}, {7, "jane"},       {8, "20"},
                                        {9, "45"}, {10, "1"},          {11, "3"}};
    for (const auto& [number, text] : given) lines[number] = text;
    std::string bytes;
    for (const auto& [number, text] : lines) bytes += text + end;
    return bytes;
}

TEST(ReadDoor32, TakesTheCommTypeTheHandleTheSpeedTheNameTheMinutesAndTheEmulation) {
    const struct {
        const char* what;
        std::string bytes;
        bool isLocal;
        std::string portName, callerSpeed;
        AnsiChoice ansi;
    } cases[] = {
        {"telnet on a handed-over socket", Door32(), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"a serial line on a handed-over tty", Door32({{1, "1"}, {2, "4"}, {3, "2400"}}), false, "HANDLE4", "2400",
         AnsiChoice::kOn},
        {"handle 0: the caller on standard I/O", Door32({{2, "0"}, {3, "0"}}), false, "STDIO", "0", AnsiChoice::kOn},
        {"handle -1: the caller on standard I/O", Door32({{1, "1"}, {2, "-1"}}), false, "STDIO", "38400",
         AnsiChoice::kOn},
        {"comm type 0 is a local visit", Door32({{1, "0"}, {2, "0"}}), true, "", "", AnsiChoice::kUnchanged},
        {"plain emulation", Door32({{10, "0"}}), false, "HANDLE7", "38400", AnsiChoice::kOff},
        {"avatar and beyond count as ANSI", Door32({{10, "4"}}), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"no emulation line", Door32({{10, ""}}), false, "HANDLE7", "38400", AnsiChoice::kOff},
        {"an empty speed", Door32({{3, ""}}), false, "HANDLE7", "0", AnsiChoice::kOn},
        {"blanks around the numbers", Door32({{1, " 2 "}, {2, " 7"}, {3, "38400 "}}), false, "HANDLE7", "38400",
         AnsiChoice::kOn},
        {"LF line ends", Door32({}, "\n"), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"CR line ends", Door32({}, "\r"), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"CR, LF and CR LF in one file", ThreeEnds(Door32()), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"a local visit's file may end after line 9", Door32({{1, "0"}}).substr(0, Door32().find("1\r\n3\r\n")),
         true, "", "", AnsiChoice::kUnchanged},
    };
    for (const auto& c : cases) {
        DoorSession session;
        DropReading reading = ReadDoor32(c.bytes, session);
        EXPECT_EQ(reading.failure, error::kNone) << c.what << ": " << reading.problem;
        EXPECT_EQ(session.callerName, "Jane Caller") << c.what;
        EXPECT_EQ(session.minutesLeft, "45") << c.what;
        EXPECT_EQ(session.isLocal, c.isLocal) << c.what;
        EXPECT_EQ(session.baudText, c.isLocal ? "Local" : "") << c.what;
        EXPECT_EQ(session.portName, c.portName) << c.what;
        EXPECT_EQ(session.callerSpeed, c.callerSpeed) << c.what;
        // The format has no field for data bits, so a remote caller always gets eight bits without
        // parity.
        EXPECT_EQ(session.lineSettings, c.isLocal ? "" : ",N,8,1,CS,DS,CD") << c.what;
        EXPECT_EQ(reading.ansi, c.ansi) << c.what;
    }
}

TEST(DropFileReaders, ReportWhatMakesAFileUnusable) {
    const struct {
        const char* what;
        DropReading (*reader)(std::string_view, DoorSession&);
        std::string bytes;
        int failure;
        // Written to follow the words "<kind> drop file <name> ", which ReadDropFile puts in
        // front. Quoted text from the file is cut to 40 characters, dots included: 37 of the field
        // and then three dots. A control byte is shown as two characters, as ^[ for ESC, and
        // counts as two, so the damaged comm type shows 12 characters and 25 of its 40 x's.
        const char* problem;
    } cases[] = {
        {"WILDCAT code 5", ReadWildcat, Wildcat("5", "", "8"), error::kUnknownValue,
         "has the unknown baud code \"5\" on line 2"},
        {"WILDCAT code 7", ReadWildcat, Wildcat("7", "", "8"), error::kUnknownValue,
         "has the unknown baud code \"7\" on line 2"},
        {"WILDCAT code 1.5", ReadWildcat, Wildcat("1.5", "", "8"), error::kUnknownValue,
         "has the unknown baud code \"1.5\" on line 2"},
        {"PCBOARD unknown speed", ReadPcboard, Pcboard('N', "7200 ", "X", 1, '1'), error::kUnknownValue,
         "has the unknown speed \"7200 \" at offset 13"},
        {"PCBOARD blank speed", ReadPcboard, Pcboard('N', "     ", "X", 1, '1'), error::kUnknownValue,
         "has the unknown speed \"     \" at offset 13"},
        {"PCBOARD short file", ReadPcboard, Pcboard('N', "2400 ", "X", 1, '1', 127), error::kInputPastEnd,
         "is 127 bytes long, shorter than its 128-byte record"},
        {"RBBS of 11 lines", ReadRbbs, LineFile({{4, "COM1"}}, 11), error::kInputPastEnd,
         "ends before line 12 (it needs 12 lines)"},
        {"RBBS of 11 lines, local", ReadRbbs, LineFile({{4, "COM0"}}, 11, "\n"), error::kInputPastEnd,
         "ends before line 12 (it needs 12 lines)"},
        {"RBBS of 3 lines", ReadRbbs, "a\r\nb\r\nc", error::kInputPastEnd, "ends before line 4 (it needs 12 lines)"},
        {"DOOR.SYS of 3 lines", ReadDoorSys, "COM1:\r\n2400\r\n8\r\n", error::kInputPastEnd,
         "ends before line 4 (it needs 20 lines)"},
        {"DOOR.SYS without its graphics line", ReadDoorSys, LineFile({{1, "COM1:"}, {19, "60"}}, 19),
         error::kInputPastEnd, "ends before line 20 (it needs 20 lines)"},
        {"DOOR32.SYS cut short after line 9", ReadDoor32, Door32().substr(0, Door32().find("1\r\n3\r\n")),
         error::kInputPastEnd, "ends before line 10 (it needs 10 lines)"},
        // A damaged comm type is never taken as 0: that would seat the caller at the
        // sysop's keyboard.
        {"DOOR32.SYS empty comm type", ReadDoor32, Door32({{1, ""}}), error::kUnknownValue,
         "has the unknown comm type \"\" on line 1"},
        {"DOOR32.SYS comm type 3", ReadDoor32, Door32({{1, "3"}}), error::kUnknownValue,
         "has the unknown comm type \"3\" on line 1"},
        {"DOOR32.SYS comm type in words", ReadDoor32, Door32({{1, "telnet"}}), error::kUnknownValue,
         "has the unknown comm type \"telnet\" on line 1"},
        {"DOOR32.SYS empty handle", ReadDoor32, Door32({{2, ""}}), error::kBadFileNameOrNumber,
         "has the handle \"\" on line 2"},
        {"DOOR32.SYS handle -2", ReadDoor32, Door32({{2, "-2"}}), error::kBadFileNameOrNumber,
         "has the handle \"-2\" on line 2"},
        {"DOOR32.SYS handle in hex", ReadDoor32, Door32({{2, "0x1F"}}), error::kBadFileNameOrNumber,
         "has the handle \"0x1F\" on line 2"},
        {"DOOR32.SYS speed in words", ReadDoor32, Door32({{3, "fast"}}), error::kIllegalFunctionCall,
         "has the speed \"fast\" on line 3"},
        // A file that is another file (a link to the password file, a log) brings at most
        // 40 printable bytes of it into the message.
        {"a long line where the baud code goes", ReadWildcat,
         Wildcat("5:$6$J8xq0vB2$kP3cLmQ9wR7tYzN1aF4gH6jU8iO0pS2dE5vX7bC9nM1:19000:0:99999:7:::", "", "8"),
         error::kUnknownValue, "has the unknown baud code \"5:$6$J8xq0vB2$kP3cLmQ9wR7tYzN1aF4gH6j...\" on line 2"},
        {"control bytes where the comm type goes", ReadDoor32, Door32({{1, "\x1b]2;owned\x07" + std::string(40, 'x')}}),
         error::kUnknownValue, "has the unknown comm type \"^[]2;owned^Gxxxxxxxxxxxxxxxxxxxxxxxxx...\" on line 1"},
    };
    for (const auto& c : cases) {
        DoorSession session;
        // The problem is compared in full, so a change of wording in a reader has to be made in
        // this table as well.
        DropReading reading = c.reader(c.bytes, session);
        EXPECT_EQ(reading.failure, c.failure) << c.what;
        EXPECT_EQ(reading.problem, c.problem) << c.what;
    }
}

// An RBBS file of 12 lines with the given speed line, port and graphics.
std::string Rbbs(const std::string& speedLine, const std::string& port = "COM1", const std::string& graphics = "1",
                 const std::string& end = "\r\n") {
    return LineFile({{1, "THE PIT"},
                     {2, "JANE"},
                     {3, "SYSOP"},
                     {4, port},
                     {5, speedLine},
                     {6, "CALLER CITY"},
                     {7, "JOHN"},
                     {8, "DOE"},
                     {9, "Y"},
                     {10, graphics},
                     {11, "50"},
                     {12, "30"}},
                    12, end);
}

TEST(ReadRbbs, TakesItsFieldsAndStopsAtTheLocalTest) {
    // The word BAUD and what follows it may be missing; the speed then stands alone and the
    // settings are eight bits without parity. Graphics 1 turns colour on, 0 and 2 turn it off, and
    // unlike the other formats this one never leaves the choice open here. The port is stored
    // before the local test, so a local row keeps COM0 as its port name but gets no speed or
    // settings.
    const struct {
        const char* what;
        std::string bytes;
        Expected expected;
    } cases[] = {
        {"19200", Rbbs("19200 BAUD,N,8,1"), {"JOHN DOE", "30", "COM1", "19200", kN81, false, AnsiChoice::kOn}},
        {"2400", Rbbs("2400 BAUD,N,8,1", "COM2", "0"),
         {"JOHN DOE", "30", "COM2", "2400", kN81, false, AnsiChoice::kOff}},
        {"300 keeps its blank", Rbbs("300 BAUD,E,7,1"), {"JOHN DOE", "30", "COM1", "300 ", kE71, false, AnsiChoice::kOn}},
        {"38400", Rbbs("38400 BAUD,N,8,1"), {"JOHN DOE", "30", "COM1", "38400", kN81, false, AnsiChoice::kOn}},
        {"57600", Rbbs("57600 BAUD,N,8,1"), {"JOHN DOE", "30", "COM1", "57600", kN81, false, AnsiChoice::kOn}},
        {"115200", Rbbs("115200 BAUD,E,7,1"), {"JOHN DOE", "30", "COM1", "115200", kE71, false, AnsiChoice::kOn}},
        {"no line format", Rbbs("38400"), {"JOHN DOE", "30", "COM1", "38400", kN81, false, AnsiChoice::kOn}},
        {"BAUD without a format", Rbbs("9600 BAUD"), {"JOHN DOE", "30", "COM1", "9600", kN81, false, AnsiChoice::kOn}},
        {"blank after the format", Rbbs("9600 BAUD,E,7,1 "),
         {"JOHN DOE", "30", "COM1", "9600", kE71, false, AnsiChoice::kOn}},
        {"mixed line ends", MixEnds(Rbbs("2400 BAUD,N,8,1")),
         {"JOHN DOE", "30", "COM1", "2400", kN81, false, AnsiChoice::kOn}},
        {"CR only", Rbbs("2400 BAUD,N,8,1", "COM1", "1", "\r"),
         {"JOHN DOE", "30", "COM1", "2400", kN81, false, AnsiChoice::kOn}},
        {"CR, LF and CR LF in one file", ThreeEnds(Rbbs("2400 BAUD,N,8,1")),
         {"JOHN DOE", "30", "COM1", "2400", kN81, false, AnsiChoice::kOn}},
        {"LF only", Rbbs("2400 BAUD,N,8,1", "COM1", "1", "\n"),
         {"JOHN DOE", "30", "COM1", "2400", kN81, false, AnsiChoice::kOn}},
        {"graphics other than 1", Rbbs("2400 BAUD,N,8,1", "COM1", "2"),
         {"JOHN DOE", "30", "COM1", "2400", kN81, false, AnsiChoice::kOff}},
        // A local caller: the colour choice comes before the local test, the speed after it.
        {"COM0 is local", Rbbs("0 BAUD,N,8,1", "COM0"), {"JOHN DOE", "30", "COM0", "", "", true, AnsiChoice::kOn}},
        {"more than 12 lines", Rbbs("2400 BAUD,N,8,1") + "extra\r\nlines\r\n",
         {"JOHN DOE", "30", "COM1", "2400", kN81, false, AnsiChoice::kOn}},
    };
    for (const auto& c : cases) {
        DoorSession session;
        DropReading reading = ReadRbbs(c.bytes, session);
        ExpectSession(session, reading, c.expected, c.what);
        // This format also carries the names of the BBS and its sysop, so these three are checked
        // beside the fields that the kinds have in common.
        EXPECT_EQ(session.bbsName, "THE PIT") << c.what;
        EXPECT_EQ(session.sysopFirstName, "JANE") << c.what;
        EXPECT_EQ(session.sysopLastName, "SYSOP") << c.what;
    }
}

// ReadDropFile on the door: the file found through the platform, the refusals and the
// failures as the sysop sees them.
class DropFileTest : public DoorTest {
protected:
    // Sets what the configuration file would otherwise bring, so a test can call ReadDropFile
    // without a craps.cfg. It must run first, since the path and the type decide which file is
    // read and by which reader.
    void Configure(const std::string& path, const std::string& type) {
        door.session.bbsName = "The Pit";
        door.session.dropFilePath = path;
        door.session.doorType = type;
    }
    // A screen row is read back padded with blanks to its width, so the padding goes before the
    // text is compared.
    static std::string Trimmed(std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

TEST_F(DropFileTest, FindsTheFileWhateverTheLetterCaseOfItsName) {
    // On a file system that tells letter case apart, none of these names opens the file as
    // configured. The last row gives a full path, so the search must also work when the folder is
    // part of the setting.
    const struct {
        const char* written;
        std::string configured;
    } cases[] = {
        {"door.sys", "DOOR.SYS"},
        {"DOOR.SYS", "door.sys"},
        {"Door.Sys", dir.File("DOOR.SYS")},
    };
    for (const auto& c : cases) {
        // The folder is emptied for each row, or a file left by an earlier spelling would match
        // exactly and the search would go untested.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directory(dir.Path());
        dir.Write(c.written, LineFile({{1, "COM1:"}, {2, "2400"}, {10, "Jane Caller"}, {19, "60"}, {20, "GR"}}, 52));
        // Session and colour table start anew, so the escape checked below can come from this
        // row's read alone.
        door.session = DoorSession{};
        door.ansi = AnsiTable{};
        Configure(c.configured, "door.sys");
        ReadDropFile(door);
        EXPECT_EQ(door.session.callerName, "Jane Caller") << c.configured;
        EXPECT_EQ(door.session.portName, "COM1") << c.configured;
        EXPECT_TRUE(door.session.useAnsi) << c.configured;
        EXPECT_EQ(door.ansi.escape, "\x1b") << c.configured;
    }
}

TEST_F(DropFileTest, AppliesTheColourChoice) {
    // Colour starts on, so the N in the file has something to turn off. An empty escape makes the
    // table give empty codes, and text then goes out plain without a check at each use.
    door.session.useAnsi = true;
    door.ansi.escape = "\x1b";
    dir.Write("PCBOARD.SYS", Pcboard('N', "2400 ", "JOHN DOE", 45, '1'));
    Configure("PCBOARD.SYS", "PCBoard");
    ReadDropFile(door);
    EXPECT_FALSE(door.session.useAnsi);
    EXPECT_EQ(door.ansi.escape, "");
    EXPECT_EQ(door.ansi.Colour(11), "");

    // A choice the file does not make leaves the colours alone.
    dir.Write("PCBOARD.SYS", Pcboard('G', "2400 ", "JOHN DOE", 45, '1'));
    // The first read turned colour off, so it is set on again by hand. With colour off beforehand,
    // a reader that wrongly switched it off would pass unseen.
    door.session.useAnsi = true;
    door.ansi.escape = "\x1b";
    ReadDropFile(door);
    EXPECT_TRUE(door.session.useAnsi);
    EXPECT_EQ(door.ansi.escape, "\x1b");
}

TEST_F(DropFileTest, RBBSReplacesTheConfiguredNames) {
    dir.Write("DORINFO1.DEF", Rbbs("2400 BAUD,N,8,1", "COM1", "1", "\n"));
    Configure("DORINFO1.DEF", "rbbs");
    // A value the file has to overwrite; the configured BBS name from Configure is replaced in the
    // same way.
    door.session.sysopFirstName = "Configured";
    ReadDropFile(door);
    EXPECT_EQ(door.session.bbsName, "THE PIT");
    EXPECT_EQ(door.session.sysopFirstName, "JANE");
    EXPECT_EQ(door.session.callerName, "JOHN DOE");
    // Graphics 1 in the file switched the table on, so colour 11 now gives foreground 36 on
    // background 40, where the test above gets an empty text.
    EXPECT_EQ(door.ansi.Colour(11), "\x1b[36;40m");
}

TEST_F(DropFileTest, RefusesAMissingOrEmptyFileBeforeABadType) {
    // The file is looked for before the type is judged, so a row with both faults reports the
    // file. The two bad-type rows hold a single line, too short for any reader to accept, which
    // shows that the type is refused before the content is read. An empty file counts as none.
    const struct {
        const char* what;
        const char* bytes;  // no file when null
        const char* type;
        const char* path;
        const char* line;
    } cases[] = {
        {"missing", nullptr, "DOOR.SYS", "DOOR.SYS", "Door Info File Not Found"},
        {"empty", "", "DOOR.SYS", "DOOR.SYS", "Door Info File Not Found"},
        {"no path configured", nullptr, "DOOR.SYS", "", "Door Info File Not Found"},
        {"missing, bad type too", nullptr, "QBBS", "DOOR.SYS", "Door Info File Not Found"},
        {"bad type", "COM1:\r\n", "QBBS", "DOOR.SYS", "Invalid Door Type!"},
        {"type with a blank", "COM1:\r\n", "DOOR.SYS ", "DOOR.SYS", "Invalid Door Type!"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        // Tests the pointer and not the text, so the row with "" does write a file, one of no
        // bytes.
        if (c.bytes) folder.Write("DOOR.SYS", c.bytes);
        visit.session.dropFilePath = c.path;
        visit.session.doorType = c.type;
        // RunToEnd gives the status with which the visit ended, or no value when the call came
        // back normally.
        std::optional<ExitStatus> status = RunToEnd([&] { ReadDropFile(visit); });
        EXPECT_EQ(status, ExitStatus::kRefused) << c.what;
        EXPECT_EQ(Trimmed(visit.screen().RowText(1)), c.line) << c.what;
        EXPECT_EQ(Trimmed(visit.screen().RowText(2)), "") << c.what;
        // A refusal is one line, the same on the screen and in the warnings. Nothing goes to the
        // caller's line and no door.ERR is made, unlike a file that is found but can't be used.
        EXPECT_EQ(fake.warnings, std::vector<std::string>{c.line}) << c.what;
        EXPECT_EQ(fake.line.sent, "") << c.what;
        EXPECT_FALSE(folder.Exists("door.ERR")) << c.what;
    }
}

TEST_F(DropFileTest, UnusableFileGoesToTheErrorHandler) {
    // The failure codes of the readers appear in the log as numbers: an unknown value as 13, a
    // file that ends too early as 62, an unreadable name as 52 and minutes that are no number as
    // 5. The minutes rows have all the lines their kind needs, so the length is not what fails.
    // "nan" is among them because common number parsers accept it.
    const struct {
        // The type as configured; messages name the kind in capitals, so the row with pcboard
        // expects PCBOARD.
        const char* type;
        const char* name;
        std::string bytes;
        const char* detail;
        const char* logLine;
    } cases[] = {
        {"WILDCAT", "CALLINFO.BBS", Wildcat("7", "", "8"),
         "WILDCAT drop file CALLINFO.BBS has the unknown baud code \"7\" on line 2", "VORMISTADE CRAPS ERROR 13 \r\n"},
        {"PCBOARD", "PCBOARD.SYS", Pcboard('N', "9999 ", "X", 1, '1'),
         "PCBOARD drop file PCBOARD.SYS has the unknown speed \"9999 \" at offset 13", "VORMISTADE CRAPS ERROR 13 \r\n"},
        {"pcboard", "PCBOARD.SYS", std::string(100, ' '),
         "PCBOARD drop file PCBOARD.SYS is 100 bytes long, shorter than its 128-byte record",
         "VORMISTADE CRAPS ERROR 62 \r\n"},
        {"RBBS", "DORINFO1.DEF", LineFile({{4, "COM1"}}, 11),
         "RBBS drop file DORINFO1.DEF ends before line 12 (it needs 12 lines)", "VORMISTADE CRAPS ERROR 62 \r\n"},
        {"DOOR.SYS", "DOOR.SYS", "",  // a folder where the file should be
         "DOOR.SYS drop file DOOR.SYS (a directory, not a file) cannot be read: BAD FILE NAME OR NUMBER",
         "VORMISTADE CRAPS ERROR 52 \r\n"},
        {"door32.sys", "DOOR32.SYS", Door32({{1, "9"}}),
         "DOOR32.SYS drop file DOOR32.SYS has the unknown comm type \"9\" on line 1", "VORMISTADE CRAPS ERROR 13 \r\n"},
        // Minutes that are no number were taken as none: the caller was sent away at once.
        {"DOOR.SYS", "DOOR.SYS", LineFile({{1, "COM1:"}, {2, "2400"}, {19, "nan"}}, 20),
         "DOOR.SYS drop file DOOR.SYS has the minutes \"nan\" on line 19, which is no number",
         "VORMISTADE CRAPS ERROR 5 \r\n"},
        {"DOOR32.SYS", "DOOR32.SYS", Door32({{9, "lots"}}),
         "DOOR32.SYS drop file DOOR32.SYS has the minutes \"lots\" on line 9, which is no number",
         "VORMISTADE CRAPS ERROR 5 \r\n"},
        {"RBBS", "DORINFO1.DEF", LineFile({{4, "COM1"}, {5, "2400 BAUD,N,8,1"}}, 12),
         "RBBS drop file DORINFO1.DEF has the minutes \"\" on line 12, which is no number",
         "VORMISTADE CRAPS ERROR 5 \r\n"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        // No bytes stands for a folder under the file's name: it is found, so the visit is not
        // refused, but it can't be read.
        if (c.bytes.empty())
            std::filesystem::create_directory(folder.File(c.name));
        else
            folder.Write(c.name, c.bytes);
        visit.session.dropFilePath = c.name;
        visit.session.doorType = c.type;
        std::optional<ExitStatus> status = RunToEnd([&] { ReadDropFile(visit); });
        EXPECT_EQ(status, ExitStatus::kFailure) << c.detail;
        // The screen is 80 columns wide, so row 1 has the first 80 characters of the message,
        // while the warning holds all of it.
        EXPECT_EQ(Trimmed(visit.screen().RowText(1)), std::string(c.detail).substr(0, 80));
        EXPECT_EQ(fake.warnings, std::vector<std::string>{c.detail});
        EXPECT_EQ(fake.line.sent, "");
        std::string log = folder.Read("door.ERR");
        // Cuts out the log's first line with its line end, which is part of what the table
        // expects.
        EXPECT_EQ(log.substr(0, log.find("\r\n") + 2), c.logLine) << c.detail;
        // The entry's three lines, then the line standard error showed.
        std::vector<std::string> lines = TextLines(log);
        // ASSERT, as the next line indexes the fourth line. The log carries the program's name
        // before the message; the warning above is the same text without it.
        ASSERT_EQ(lines.size(), 4u) << log;
        EXPECT_EQ(lines[3], std::string("VORMISTADE CRAPS: ") + c.detail);
    }
}

// A drop file the BBS did not write for this caller: one an hour old, or one beside which
// the BBS wrote another kind later (the door's entry writes that kind). Both refuse the
// start with a line that names the file, its age and the likely cause, and touch nothing;
// a file of this visit, or a kept one with CRAPS_KEPT_DROP_FILE=on, is taken.
TEST_F(DropFileTest, RefusesADropFileTheBbsDidNotWriteForThisCaller) {
    // Complete enough for a remote visit, so a row that is expected to be taken can't fail over
    // its content.
    const std::string doorSys = LineFile({{1, "COM1:"}, {2, "2400"}, {10, "Jane Caller"}, {19, "60"}, {20, "GR"}}, 52);
    using Ages = std::map<std::string, int>;  // file (under node1/) and its age in seconds
    // Two tests can refuse a file: an age of more than 10 minutes, or a file of another kind
    // beside it that is clearly newer. Nine minutes alone pass, five with a newer neighbour do
    // not. Times are rounded down: 300 less 1 is 299 seconds, told as 4 minutes, and 7200 less 30
    // is 7170, told as 119. A gap of two seconds is no sign. An hour is given as 60 minutes, 7200
    // seconds as 2 hours, and a day as 24 hours.
    const struct {
        const char* what;
        const char* type;
        const char* configured;
        Ages files;
        const char* setting;  // CRAPS_KEPT_DROP_FILE
        const char* refusal;  // empty: taken
    } cases[] = {
        {"written just now", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", 2}}, "", ""},
        {"nine minutes old", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", 9 * 60}}, "", ""},
        {"an hour old", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", 3600}}, "",
         "DOOR.SYS drop file node1/DOOR.SYS is 60 minutes old, more than 10 minutes at the start of the visit: the "
         "BBS did not write it for this caller. The door's entry on the BBS likely writes another kind of drop file "
         "than DOOR.SYS, or none (CRAPS_KEPT_DROP_FILE=on takes a kept file for a test by hand)"},
        {"three days old", "door.sys", "DOOR.SYS", {{"DOOR.SYS", 3 * 86400 + 5}}, "",
         "DOOR.SYS drop file node1/DOOR.SYS is 3 days old, more than 10 minutes at the start of the visit: the BBS "
         "did not write it for this caller. The door's entry on the BBS likely writes another kind of drop file than "
         "DOOR.SYS, or none (CRAPS_KEPT_DROP_FILE=on takes a kept file for a test by hand)"},
        {"the previous caller's DOOR.SYS beside this caller's door32.sys", "DOOR.SYS", "DOOR.SYS",
         {{"DOOR.SYS", 5 * 60}, {"door32.sys", 1}}, "",
         "DOOR.SYS drop file node1/DOOR.SYS is 5 minutes old, and node1/door32.sys beside it is 4 minutes newer: the "
         "BBS wrote that one for this caller. The door's entry on the BBS likely writes DOOR32.SYS; set it to write "
         "DOOR.SYS, or lines 4 and 5 of the configuration to node1/door32.sys and DOOR32.SYS (CRAPS_KEPT_DROP_FILE=on "
         "takes a kept file for a test by hand)"},
        {"the newest of several other kinds is named", "RBBS", "DORINFO1.DEF",
         {{"DORINFO1.DEF", 7200}, {"CALLINFO.BBS", 600}, {"PCBOARD.SYS", 30}}, "",
         "RBBS drop file node1/DORINFO1.DEF is 2 hours old, and node1/PCBOARD.SYS beside it is 119 minutes newer: "
         "the BBS wrote that one for this caller. The door's entry on the BBS likely writes PCBOARD; set it to write "
         "RBBS, or lines 4 and 5 of the configuration to node1/PCBOARD.SYS and PCBOARD (CRAPS_KEPT_DROP_FILE=on takes "
         "a kept file for a test by hand)"},
        // A BBS that writes every kind for each door writes them within a moment.
        {"every kind written at once", "DOOR.SYS", "DOOR.SYS",
         {{"DOOR.SYS", 3}, {"DOOR32.SYS", 2}, {"DORINFO1.DEF", 2}, {"CALLINFO.BBS", 1}}, "", ""},
        // Another node's file of the same kind, in a folder all nodes share, is no sign.
        {"another node's DORINFO2.DEF", "RBBS", "DORINFO1.DEF", {{"DORINFO1.DEF", 300}, {"DORINFO2.DEF", 1}}, "", ""},
        {"an older file of another kind", "DOOR32.SYS", "door32.sys", {{"door32.sys", 5}, {"DOOR.SYS", 4000}}, "", ""},
        {"a file that is no drop file", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", 300}, {"CHAIN.TXT.bak", 1}}, "", ""},
        {"kept for a test by hand", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", 86400}, {"DOOR32.SYS", 1}}, "on", ""},
        {"the setting in capitals", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", 86400}}, " ON ", ""},
        {"any other value of the setting", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", 86400}}, "yes",
         "DOOR.SYS drop file node1/DOOR.SYS is 24 hours old, more than 10 minutes at the start of the visit: the BBS "
         "did not write it for this caller. The door's entry on the BBS likely writes another kind of drop file than "
         "DOOR.SYS, or none (CRAPS_KEPT_DROP_FILE=on takes a kept file for a test by hand)"},
        // A clock set back after the BBS wrote it: no sign of an earlier visit.
        {"stamped in the future", "DOOR.SYS", "DOOR.SYS", {{"DOOR.SYS", -3600}}, "", ""},
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        std::filesystem::create_directory(folder.File("node1"));
        // One moment serves all files of a row, so the gap between two of them is exactly the
        // difference of their ages, however long the writing takes.
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const auto& [name, age] : c.files) {
            const DropKind* kind = nullptr;
            // Seven characters are enough to tell the kinds apart and stop short of the node's
            // number: DORINFO1.DEF and the kind's DORINFO?.DEF agree in DORINFO, while DOOR.SY and
            // DOOR32. differ. A name that fits no kind leaves the pointer null.
            for (const DropKind& each : DropKinds())
                if (std::string_view(each.fileName).substr(0, 7) == UpperCased(name).substr(0, 7)) kind = &each;
            // The kinds that rows configure get content of their own format. CALLINFO.BBS and
            // PCBOARD.SYS occur just as neighbours here, where their names and times count, so
            // they can hold the DOOR.SYS text.
            std::string bytes = doorSys;
            if (kind != nullptr && std::string(kind->name) == "RBBS") bytes = Rbbs("2400 BAUD,N,8,1");
            if (kind != nullptr && std::string(kind->name) == "DOOR32.SYS") bytes = Door32();
            folder.Write("node1/" + name, bytes);
            // Set after the write, because writing stamps the file with the present time. A
            // negative age puts the stamp in the future.
            std::filesystem::last_write_time(folder.File("node1/" + name), now - std::chrono::seconds(age));
        }
        // Blanks and letter case around "on" don't matter, so " ON " takes an old file. Another
        // word, such as yes, changes nothing and the refusal stands.
        fake.settings["CRAPS_KEPT_DROP_FILE"] = c.setting;
        visit.session.dropFilePath = std::string("node1/") + c.configured;
        visit.session.doorType = c.type;
        std::optional<ExitStatus> status = RunToEnd([&] { ReadDropFile(visit); });
        // An empty refusal means that the file is taken: the call returns normally, and a filled
        // caller name shows that the reader did run. The warnings are printed because they would
        // say why it was refused.
        if (*c.refusal == '\0') {
            EXPECT_EQ(status, std::nullopt) << c.what << ": " << ::testing::PrintToString(fake.warnings);
            EXPECT_FALSE(visit.session.callerName.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(status, ExitStatus::kRefused) << c.what;
        EXPECT_EQ(fake.warnings, std::vector<std::string>{c.refusal}) << c.what;
        // Both sides are trimmed, since the cut at 80 characters can fall right after a blank,
        // which can't be told from the row's padding.
        EXPECT_EQ(Trimmed(visit.screen().RowText(1)), Trimmed(std::string(c.refusal).substr(0, 80))) << c.what;
        EXPECT_EQ(fake.line.sent, "") << c.what;
        EXPECT_FALSE(folder.Exists("door.ERR")) << c.what;
        EXPECT_EQ(visit.session.callerName, "") << c.what << ": nothing of the file was taken";
    }
}

// A drop file of any kind that says local and yet tells of a caller, as ENiGMA½ writes them
// for a door on standard I/O since its change of September 2026 (DOOR.SYS COM0: at 57600,
// DOOR32.SYS comm type 0 with handle 0 at 115200, DORINFO1.DEF port 0) and as others may:
// a remote visit on standard I/O, or on the socket the file names, noted once in door.ERR.
// The same files at speed 0, with no socket, stay local.
TEST_F(DropFileTest, AFileOfAnyKindThatSaysLocalButTellsOfACallerIsARemoteVisit) {
    // The files for the first three rows: each says local in its own way and still has a speed
    // above 0, which no caller at the sysop's own keyboard would need.
    const std::string enigmaDoorSys =
        LineFile({{1, "COM0:"}, {2, "57600"}, {3, "8"}, {10, "Jane Caller"}, {19, "60"}, {20, "GR"}}, 52);
    const std::string enigmaDoor32 = Door32({{1, "0"}, {2, "0"}, {3, "115200"}});
    const std::string enigmaDorinfo = Rbbs("57600 BAUD,N,8,1", "0");
    // Two signs turn a local file into a remote visit: a speed other than zero, or a socket where
    // the caller would be. " 000" is zero and "Local" no speed, so those rows stay local. Sockets
    // 1 and 2 alone do not count, as standard input is 0. If a socket is the sign and the file's
    // speed is 0, the port opens as STDIO:0.
    const struct {
        const char* what;
        const char* type;
        std::string bytes;
        // The descriptors that the scripted platform reports as open sockets.
        std::set<int> sockets;
        const char* openText;  // empty: a local visit
        const char* note;      // door.ERR's line after "VORMISTADE CRAPS: <kind> drop file <name> says "
    } cases[] = {
        {"ENiGMA½'s DOOR.SYS", "DOOR.SYS", enigmaDoorSys, {}, "STDIO:57600,N,8,1,CS,DS,CD",
         "COM0: on line 1, a local visit, but has the speed 57600 on line 2: the visit was taken as a remote "
         "caller's, on standard input and output; have the BBS write COM1: and set CRAPS_COM1=stdio for this door"},
        {"ENiGMA½'s DOOR32.SYS", "DOOR32.SYS", enigmaDoor32, {}, "STDIO:115200,N,8,1,CS,DS,CD",
         "comm type 0, a local visit, but has the speed 115200 on line 3: the visit was taken as a remote caller's, "
         "on standard input and output; have the BBS write comm type 2 for this door"},
        {"ENiGMA½'s DORINFO1.DEF", "RBBS", enigmaDorinfo, {}, "STDIO:57600,N,8,1,CS,DS,CD",
         "the port \"0\" on line 4, a local visit, but has the speed 57600 on line 5: the visit was taken as a "
         "remote caller's, on standard input and output"},
        {"PCBOARD.SYS, port 0 at 9600", "PCBOARD", Pcboard('Y', "9600 ", "JOHN DOE", 45, '0'), {},
         "STDIO:9600,N,8,1,CS,DS,CD",
         "port 0 at offset 125, a local visit, but has the speed 9600 at offset 13: the visit was taken as a remote "
         "caller's, on standard input and output"},
        // WILDCAT's line 2 is a code, 0 for 2400, which a local file has as well: only a
        // socket tells there.
        {"CALLINFO.BBS, LOCAL, standard input a socket", "WILDCAT", Wildcat("0", "COLOR", "8", "LOCAL"), {0},
         "STDIO:0,N,8,1,CS,DS,CD",
         "LOCAL on line 28, a local visit, but has the open socket 0 as standard input: the visit was taken as a "
         "remote caller's, on standard input and output"},
        {"DOOR.SYS, COM0: at 0, standard input a socket", "DOOR.SYS",
         LineFile({{1, "COM0:"}, {2, "0"}, {10, "Jane Caller"}, {19, "60"}, {20, "GR"}}, 20), {0},
         "STDIO:0,N,8,1,CS,DS,CD",
         "COM0: on line 1, a local visit, but has the open socket 0 as standard input: the visit was taken as a "
         "remote caller's, on standard input and output; have the BBS write COM1: and set CRAPS_COM1=stdio for "
         "this door"},
        {"ENiGMA½'s DOOR.SYS at speed 0", "DOOR.SYS",
         LineFile({{1, "COM0:"}, {2, "0"}, {3, "8"}, {10, "Jane Caller"}, {19, "60"}, {20, "GR"}}, 52), {1, 2}, "",
         ""},
        {"ENiGMA½'s DOOR32.SYS at speed 0", "DOOR32.SYS", Door32({{1, "0"}, {2, "0"}, {3, "0"}}), {}, "", ""},
        {"ENiGMA½'s DORINFO1.DEF at speed 0", "RBBS", Rbbs("0 BAUD,N,8,1", "0"), {}, "", ""},
        {"a local PCBOARD.SYS", "PCBOARD", Pcboard('Y', "Local", "SYSOP", 45, '0'), {}, "", ""},
        {"a local CALLINFO.BBS", "WILDCAT", Wildcat("0", "COLOR", "8", "LOCAL"), {}, "", ""},
        {"a DOOR.SYS speed of zeros", "DOOR.SYS", LineFile({{1, "COM0:"}, {2, " 000"}, {10, "Jane"}, {19, "6"}}, 20),
         {}, "", ""},
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        fake.openSockets = c.sockets;
        const DropKind* kind = DropKindNamed(c.type);
        ASSERT_NE(kind, nullptr);
        // The kind's file name has a ? where the node's number goes, which can't be the name of
        // the file to write, so node 1 stands in for it.
        std::string name = std::string(kind->fileName) == "DORINFO?.DEF" ? "DORINFO1.DEF" : kind->fileName;
        folder.Write(name, c.bytes);
        visit.session.dropFilePath = name;
        visit.session.doorType = c.type;
        // NO leaves the port unlocked, so the open text shows the speed from the file and not one
        // from the configuration.
        visit.session.portSpeedSetting = "NO";
        std::optional<ExitStatus> status = RunToEnd([&] {
            ReadDropFile(visit);
            // A local visit has no port to open. The decision is made inside ReadDropFile, so
            // remote() has its final answer only after that call.
            if (visit.remote()) OpenModemPort(visit);
        });
        EXPECT_EQ(status, std::nullopt) << c.what;
        if (*c.openText == '\0') {
            EXPECT_TRUE(visit.session.isLocal) << c.what;
            EXPECT_EQ(visit.session.baudText, "Local") << c.what;
            // With a local caller the keys still come from standard input. For the remote visits
            // below they must not, since the caller's bytes arrive there and would work as the
            // sysop's keys.
            EXPECT_FALSE(fake.keysOffStandardInput) << c.what;
            EXPECT_FALSE(folder.Exists("door.ERR")) << c.what;
            continue;
        }
        EXPECT_FALSE(visit.session.isLocal) << c.what;
        EXPECT_EQ(fake.line.openText, c.openText) << c.what;
        EXPECT_TRUE(fake.keysOffStandardInput) << c.what;
        // Each of these files asks for colour, past its local test where the reader stops.
        EXPECT_TRUE(visit.session.useAnsi) << c.what;
        // The whole log is compared, so the note is there once and nothing else is. It names the
        // field that says local, the sign against it and the port that was taken.
        EXPECT_EQ(folder.Read("door.ERR"), std::string("VORMISTADE CRAPS: ") + kind->name + " drop file " + name +
                                               " says " + c.note + "\r\n")
            << c.what;
    }
}

// The whole start-up from a configuration naming the type in capitals and a drop file
// the BBS wrote in small letters with LF line ends.
class Door32StartUp : public DoorTest {
protected:
    std::optional<ExitStatus> StartWith(const std::string& dropFile, const std::string& portSpeed = "NO") {
        dir.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\ndoor32.sys\r\nDOOR32.SYS\r\nSCORES.TXT\r\n"
                               "SCORES.ANS\r\n1\r\n" + portSpeed + "\r\n");
        dir.Write("door32.sys", dropFile);
        // Nobody answers the ANSI question: the visit ends when the caller's five idle
        // minutes are up.
        return RunToEnd([&] { RunDoor(door, "craps.cfg"); });
    }
};

TEST_F(Door32StartUp, ACallerOverTheNetworkIsShownAsTelnet) {
    // Handle 0 puts the caller on standard input and output, and a speed of 0 means no modem,
    // which is shown as Telnet. The 0 still goes into the open text, where it has to be accepted.
    EXPECT_EQ(StartWith(Door32({{2, "0"}, {3, "0"}}, "\n")), ExitStatus::kIdle);
    EXPECT_EQ(platform.line.openText, "STDIO:0,N,8,1,CS,DS,CD");
    EXPECT_EQ(door.session.baudText, "Telnet");
    EXPECT_EQ(screen().RowText(24, 60, 67), "(Telnet)");
    EXPECT_EQ(screen().RowText(24, 2, 12), "Jane Caller");
    EXPECT_NE(platform.line.sent.find("Do you wish to use ANSI graphics?"), std::string::npos);
}

TEST_F(Door32StartUp, AHandedOverSerialLineShowsItsSpeed) {
    // The locked speed of 19200 replaces the caller's 2400 in the open text, but the status line
    // goes on showing the speed at which the caller came in.
    EXPECT_EQ(StartWith(Door32({{1, "1"}, {2, "5"}, {3, "2400"}}), "19200"), ExitStatus::kIdle);
    EXPECT_EQ(platform.line.openText, "HANDLE5:19200,N,8,1,CS,DS,CD");
    EXPECT_EQ(screen().RowText(24, 60, 65), "(2400)");
}

TEST_F(Door32StartUp, CommTypeZeroWithNoSignOfACallerIsALocalVisitWithoutAPort) {
    platform.PressLocal(SpecialKey(scan::kF10), 1);
    platform.openSockets = {0, 1, 2};  // but none that line 2 names
    EXPECT_EQ(StartWith(Door32({{1, "0"}, {2, "7"}, {3, "0"}})), ExitStatus::kSysopKick);
    EXPECT_TRUE(platform.line.openText.empty());
    EXPECT_EQ(screen().RowText(24, 60, 66), "(Local)");
    EXPECT_FALSE(platform.keysOffStandardInput);
    EXPECT_FALSE(dir.Exists("door.ERR"));
}

// BBS software that writes comm type 0 for every door, remote callers included: the
// files as Synchronet writes them for a door of standard I/O (handle -1, the caller's
// rate, LF line ends) and as Envy writes them for every door (its socket's descriptor,
// 38400, CR LF). A caller there is a remote caller, whose bytes are never the sysop's.
TEST_F(Door32StartUp, ACallerThatTheFileTellsOfIsARemoteVisitWithNoSysopKeyForThem) {
    const std::string synchronet =
        "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.21a\n5\nJane Caller\nJane Caller\n50\n60\n1\n1\n";
    const std::string envy =
        "0\r\n4\r\n38400\r\nEnvy 0.1-6c10b02\r\n1\r\nJane Caller\r\nJane Caller\r\n10\r\n60\r\n1\r\n1\r\n";
    const struct {
        const char* what;
        std::string file;
        std::set<int> sockets;  // open in the door's process
        std::string openText;
        std::string sign;       // what door.ERR says gave the caller away
        bool ansi = true;       // line 10's emulation: the caller is greeted in ANSI
    } cases[] = {
        {"Synchronet, standard I/O", synchronet, {}, "STDIO:38400,N,8,1,CS,DS,CD", "the speed 38400 on line 3"},
        {"Synchronet, a caller without ANSI",
         "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.21a\n5\nJane Caller\nJane Caller\n50\n60\n0\n1\n", {},
         "STDIO:38400,N,8,1,CS,DS,CD", "the speed 38400 on line 3", false},
        {"Envy, its socket open", envy, {4}, "HANDLE4:38400,N,8,1,CS,DS,CD", "the open socket 4 on line 2"},
        {"Envy, its socket not left open", envy, {}, "STDIO:38400,N,8,1,CS,DS,CD", "the speed 38400 on line 3"},
        {"a socket and no speed", "0\n5\n0\nBBS\n1\nJane Caller\nJane Caller\n10\n60\n1\n1\n", {5},
         "HANDLE5:0,N,8,1,CS,DS,CD", "the open socket 5 on line 2"},
        {"standard input a socket", "0\n0\n0\nBBS\n1\nJane Caller\nJane Caller\n10\n60\n1\n1\n", {0},
         "STDIO:0,N,8,1,CS,DS,CD", "the open socket 0 on line 2"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        fake.openSockets = c.sockets;
        folder.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\ndoor32.sys\r\nDOOR32.SYS\r\nSCORES.TXT\r\n"
                                  "SCORES.ANS\r\n1\r\nNO\r\n");
        folder.Write("door32.sys", c.file);
        // Fails at the moment a shell starts, in addition to the count checked at the end.
        fake.onShell = [] { ADD_FAILURE() << "a shell ran"; };
        // The caller tries the sysop's keys as a terminal sends them: Alt+D in its forms,
        // F10 and F7; then nothing more, until the idle limit ends the visit.
        fake.CallerTypes("\x1b" "d\x1b" "D\x1b[21~\x1b[18~\x1bOR", 1);
        std::optional<ExitStatus> status = RunToEnd([&] { RunDoor(visit, "craps.cfg"); });
        // The visit has to end by the idle limit. Had F10 worked for the caller, it would have
        // ended as a sysop's kick.
        EXPECT_EQ(status, ExitStatus::kIdle) << c.what;
        EXPECT_EQ(fake.line.openText, c.openText) << c.what;
        EXPECT_FALSE(visit.session.isLocal) << c.what;
        EXPECT_TRUE(fake.keysOffStandardInput) << c.what;
        EXPECT_EQ(fake.shellRuns, 0) << c.what;
        EXPECT_EQ(fake.line.sent.find("Kicking back"), std::string::npos) << c.what;
        EXPECT_EQ(fake.line.sent.find("dropped to DOS"), std::string::npos) << c.what;
        EXPECT_NE(fake.line.sent.find("Do you wish to use ANSI graphics?"), std::string::npos) << c.what;
        // The question comes in its colours on a screen cleared as an ANSI terminal clears.
        EXPECT_EQ(fake.line.sent.find("\x1b[2J\x1b[H") != std::string::npos, c.ansi) << c.what;
        // Without ANSI not one escape sequence may go out, a stronger demand than the missing
        // screen clear above.
        EXPECT_EQ(fake.line.sent.find("\x1b[") != std::string::npos, c.ansi) << c.what;
        std::string log = folder.Read("door.ERR");
        // Compared as the whole file, so the visit leaves this one line and no error entry. The
        // port's name decides the wording: rfind from position 0 tests whether it begins with
        // HANDLE.
        EXPECT_EQ(log, "VORMISTADE CRAPS: DOOR32.SYS drop file door32.sys says comm type 0, a local visit, but has " +
                           c.sign + ": the visit was taken as a remote caller's, " +
                           (c.openText.rfind("HANDLE", 0) == 0 ? "on that socket" : "on standard input and output") +
                           "; have the BBS write comm type 2 for this door\r\n")
            << c.what;
    }
}

// The port's open text as each kind of drop file leads to it, opened on a pty as COM1 by
// the Linux line: blanks that BBSes and hand edits leave, settings left out, 7E1, the
// whole range of speeds, and the message the sysop gets for what cannot open.
TEST_F(DropFileTest, TheOpenTextOfEachKindOpensOrSaysWhichFieldToMend) {
    auto doorSys = [](const std::string& speed, const std::string& bits = "8") {
        return LineFile({{1, "COM1:"}, {2, speed}, {3, bits}, {10, "Jane Caller"}, {19, "60"}, {20, "GR"}}, 52);
    };
    auto wildcat = [](const std::string& code, const std::string& bits) {
        return LineFile({{1, "JOHN DOE"}, {2, code}, {5, "45"}, {27, bits}, {29, "COM1"}}, 29);
    };
    const struct {
        const char* type;
        const char* name;
        std::string bytes;
        const char* lockedSpeed;
        const char* openText;
        speed_t speed;        // B0: refused
        const char* message;  // the line the sysop reads when it is refused
    } cases[] = {
        {"RBBS", "DORINFO1.DEF", Rbbs("300 BAUD,N,8,1"), "NO", "COM1:300 ,N,8,1,CS,DS,CD", B300, ""},
        {"RBBS", "DORINFO1.DEF", Rbbs("115200 BAUD,E,7,1"), "NO", "COM1:115200,E,7,1,CS,DS,CD", B115200, ""},
        {"RBBS", "DORINFO1.DEF", Rbbs("4800"), "NO", "COM1:4800,N,8,1,CS,DS,CD", B4800, ""},
        {"RBBS", "DORINFO1.DEF", Rbbs("2400 BAUD,X,9,1"), "NO", "COM1:2400,X,9,1,CS,DS,CD", B0,
         "the line settings X,9,1 on line 5 of DORINFO1.DEF are not ones the door opens; write N,8,1 or E,7,1 there"},
        {"RBBS", "DORINFO1.DEF", Rbbs("14401 BAUD,N,8,1"), "NO", "COM1:14401,N,8,1,CS,DS,CD", B0,
         "the speed 14401 on line 5 of DORINFO1.DEF is not one the door opens; lock the port with line 9 of the "
         "configuration"},
        {"DOOR.SYS", "DOOR.SYS", doorSys("2400 "), "NO", "COM1:2400 ,N,8,1,CS,DS,CD", B2400, ""},
        {"DOOR.SYS", "DOOR.SYS", doorSys(" 57600", "7"), "NO", "COM1: 57600,E,7,1,CS,DS,CD", B57600, ""},
        {"DOOR.SYS", "DOOR.SYS", doorSys("14400"), "NO", "COM1:14400,N,8,1,CS,DS,CD", B19200, ""},
        {"DOOR.SYS", "DOOR.SYS", doorSys("14401"), "NO", "COM1:14401,N,8,1,CS,DS,CD", B0,
         "the speed 14401 on line 2 of DOOR.SYS is not one the door opens; lock the port with line 9 of the "
         "configuration"},
        {"DOOR.SYS", "DOOR.SYS", doorSys("fast"), "NO", "COM1:fast,N,8,1,CS,DS,CD", B0,
         "the speed fast on line 2 of DOOR.SYS is not one the door opens; lock the port with line 9 of the "
         "configuration"},
        {"DOOR.SYS", "DOOR.SYS", doorSys("31200"), " 38400", "COM1: 38400,N,8,1,CS,DS,CD", B38400, ""},
        {"DOOR.SYS", "DOOR.SYS", doorSys("2400"), "14401", "COM1:14401,N,8,1,CS,DS,CD", B0,
         "the speed 14401 on line 9 of the configuration is not one the door opens; write 300, 600, 1200, 2400, "
         "4800, 9600, 19200, 38400, 57600, 115200 or NO there"},
        // A graphics byte that is none of Y, N and 7 leaves the settings out: N, 8 and 1.
        {"PCBOARD", "PCBOARD.SYS", Pcboard(' ', "300  ", "JOHN DOE", 45, '1'), "NO", "COM1:300", B300, ""},
        {"PCBOARD", "PCBOARD.SYS", Pcboard('X', "11520", "JOHN DOE", 45, '1'), "NO", "COM1:115200", B115200, ""},
        {"PCBOARD", "PCBOARD.SYS", Pcboard('7', "9600 ", "JOHN DOE", 45, '1'), "NO", "COM1:9600,E,7,1,CS,DS,CD",
         B9600, ""},
        {"WILDCAT", "CALLINFO.BBS", wildcat("1", "7"), "NO", "COM1:300,E,7,1,CS,DS,CD", B300, ""},
        {"WILDCAT", "CALLINFO.BBS", wildcat("6", "8"), "NO", "COM1:38400,N,8,1,CS,DS,CD", B38400, ""},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.type) + " " + c.openText;
        // The text the door builds, on the scripted platform.
        auto start = [&](Door& visit, TempDir& folder) {
            folder.Write(c.name, c.bytes);
            visit.session.dropFilePath = c.name;
            visit.session.doorType = c.type;
            visit.session.portSpeedSetting = c.lockedSpeed;
            return RunToEnd([&] {
                ReadDropFile(visit);
                OpenModemPort(visit);
            });
        };
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        // The scripted line takes any text unless told otherwise, so rows that will be refused get
        // through here too. This part tests the text, the next one whether it opens.
        ASSERT_EQ(start(visit, folder), std::nullopt) << what;
        EXPECT_EQ(fake.line.openText, c.openText) << what;

        // The same text on the Linux line.
        int master = -1, slave = -1;
        char device[128];
        // A pty gives a terminal device without hardware. Its path then goes into CRAPS_COM1,
        // which the Linux line uses for COM1, and is unset after the row so that no later test
        // opens a closed device.
        ASSERT_EQ(::openpty(&master, &slave, device, nullptr, nullptr), 0);
        ::setenv("CRAPS_COM1", device, 1);
        LinuxSerialLine line;
        int opened = line.Open(c.openText);
        // Read through the test's own descriptor of the device while the line is still open, so
        // the comparison sees what Open set and nothing that closing may change. Zeroed first, so
        // a failed read can't leave chance values.
        termios settings{};
        ::tcgetattr(slave, &settings);
        line.Close();
        ::close(master);
        ::close(slave);
        ::unsetenv("CRAPS_COM1");
        // B0 is no speed to expect from a real line, so the table uses it to mark rows that must
        // be refused. For the others the device's output speed is compared.
        if (c.speed != B0) {
            EXPECT_EQ(opened, error::kNone) << what;
            EXPECT_EQ(::cfgetospeed(&settings), c.speed) << what;
            continue;
        }
        EXPECT_EQ(opened, error::kBadFileName) << what;

        // Refused as the Linux line refuses it: the visit ends through the error handler.
        TempDir refusedFolder;
        FakePlatform refused(refusedFolder.Path());
        // Feeds the real line's error code into the scripted one, so the door is tested against
        // the answer that Linux gave and not one made up for the test.
        refused.line.openResult = opened;
        Door refusedVisit(refused);
        EXPECT_EQ(start(refusedVisit, refusedFolder), ExitStatus::kFailure) << what;
        EXPECT_EQ(refused.warnings, std::vector<std::string>{c.message}) << what;
        // The log has the code as 64, the number of a bad file name, while the sysop's line names
        // the field to change.
        EXPECT_NE(refusedFolder.Read("door.ERR").find("ERROR 64 "), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace craps
