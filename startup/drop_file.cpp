#include "startup/drop_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/numbers.h"
#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "startup/configuration.h"
#include "startup/entry.h"
#include "startup/needed_file.h"
#include "startup/visit_settings.h"
#include "startup/said_local.h"
#include "startup/whose_drop_file.h"
#include "terminal/caller_line.h"
#include "terminal/colour.h"
#include "terminal/exits.h"

namespace craps {

namespace {

constexpr const char* kBbsdevKind = "BBSDEV.DRP";
constexpr const char* kSevenBitSettings = ",E,7,1,CS,DS,CD";
constexpr const char* kModemChecks = ",CS,DS,CD";

constexpr std::size_t kPcboardRecord = 128;
constexpr std::size_t kPcboardGraphics = 11;
constexpr std::size_t kPcboardSpeed = 13, kPcboardSpeedLength = 5;
constexpr std::size_t kPcboardName = 84, kPcboardNameLength = 25;
constexpr std::size_t kPcboardMinutes = 109;
constexpr std::size_t kPcboardPort = 125;

constexpr std::size_t kRbbsLines = 12;

// The largest screen a drop file is believed about, either way; past it a number is a
// damaged field, and the screen is as unknown as with none.
constexpr int kLargestScreen = 999;
// Of a BBSDEV.DRP named beside the configured drop file no more is read than a BBS writes:
// a name that leads to a large file must not stall the start of the visit.
constexpr std::size_t kLargestBbsdevFile = 64 * 1024;
// The most minutes an end of the visit gives, however far off it is: as many as the
// status line has room for.
constexpr std::int64_t kMostMinutes = 999;

// A 7 as the first character of the field means a 7-bit line with even parity.
const char* SettingsFromFirstCharacter(const std::string& field) {
    return NumberValue(std::string_view(field).substr(0, 1)) == 7 ? kSevenBitSettings : kEightBitSettings;
}

// The visit local, as the file's own local test says; what else the file tells of a
// caller is kept for the rule of said_local.h.
DropReading::SaidLocal MakeLocal(DoorSession& session, std::string sign, std::string_view speedLine,
                                 std::string speedField, AnsiChoice ansi) {
    session.isLocal = true;
    session.baudText = "Local";
    DropReading::SaidLocal saidLocal;
    saidLocal.said = true;
    saidLocal.sign = std::move(sign);
    saidLocal.speed = SpeedAboveZero(speedLine);
    saidLocal.speedField = std::move(speedField);
    saidLocal.ansi = ansi;
    return saidLocal;
}

DropReading Failure(int code, std::string problem) {
    DropReading reading;
    reading.failure = code;
    reading.problem = std::move(problem);
    return reading;
}

// A field quoted in a message for the sysop, which standard error and door.ERR carry: a
// drop file that is a link to another file must not bring a whole line of it there.
std::string Quoted(std::string_view text) { return "\"" + FieldForMessage(text) + "\""; }

// A file that stops before the last line the door reads is refused, naming the line.
DropReading EndsBefore(std::size_t count, std::size_t needed) {
    if (count >= needed) return {};
    return Failure(error::kInputPastEnd, EndsBeforeLine(count, needed));
}

// Whether the minutes begin with a number, as BASIC reads one ("30", " 45", "-5", "12.5");
// "nan", a word or nothing at all is no number of minutes.
bool IsMinutes(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (at < text.size() && text[at] == '.') ++at;
    return at < text.size() && IsDigit(text[at]);
}

std::string WildcatSpeed(float code) {
    // Code 6 is how current BBS software writes a 38400 line.
    static const struct {
        float code;
        const char* speed;
    } kCodes[] = {{0, "2400"}, {1, "300"}, {2, "1200"}, {3, "9600"}, {4, "19200"}, {6, "38400"}};
    for (const auto& known : kCodes)
        if (known.code == code) return known.speed;
    return {};
}

std::string PcboardSpeed(float value) {
    static const float kRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600};
    for (float rate : kRates)
        if (rate == value) return std::to_string(static_cast<long>(rate));
    // The field has room for five characters only: a 115200 line is written cut short.
    if (value == 11520 || value == 115200) return "115200";
    return {};
}

// The parity, data and stop bits at the end of an RBBS speed line (",N,8,1"), or empty
// when the line gives none.
std::string RbbsLineFormat(std::string_view speedLine) {
    std::string line = WithoutTrailingBlanks(speedLine);
    if (line.size() < 6) return {};
    std::string_view tail = std::string_view(line).substr(line.size() - 6);
    bool shaped = tail[0] == ',' && IsLetter(tail[1]) && tail[2] == ',' && IsDigit(tail[3]) && tail[4] == ',' &&
                  IsDigit(tail[5]);
    return shaped ? std::string(tail) : std::string();
}

AnsiChoice WildcatColour(const std::string& line) {
    return line == "COLOR" ? AnsiChoice::kOn : line == "MONO" ? AnsiChoice::kOff : AnsiChoice::kUnchanged;
}

AnsiChoice DoorSysColour(const std::string& line) {
    return line == "GR" ? AnsiChoice::kOn : line == "NG" ? AnsiChoice::kOff : AnsiChoice::kUnchanged;
}

DropReading ReadWildcat(std::string_view bytes, DoorSession& session) {
    DropLines lines(bytes);
    DropReading reading;
    session.callerName = lines[1];
    session.minutesLeft = lines[5];
    session.minutesField = "line 5";
    if (lines[28] == "LOCAL") {
        // Line 2 is a code, not a speed: code 0 is 2400, what every local file has.
        reading.saidLocal = MakeLocal(session, "LOCAL on line 28", "", "",
                                      WildcatColour(lines[6]));
        return reading;
    }
    session.portName = lines[29];
    session.speedField = "line 2";
    session.settingsField = "line 27";
    session.callerSpeed = WildcatSpeed(NumberValue(lines[2]));
    if (session.callerSpeed.empty())
        return Failure(error::kUnknownValue, "has the unknown baud code " + Quoted(lines[2]) + " on line 2");
    reading.ansi = WildcatColour(lines[6]);
    session.lineSettings = SettingsFromFirstCharacter(lines[27]);
    return reading;
}

DropReading ReadDoorSys(std::string_view bytes, DoorSession& session) {
    DropLines lines(bytes);
    DropReading reading;
    // A local caller's file is read to line 19, a remote one's to line 20.
    if (DropReading shortFile = EndsBefore(lines.Count(), lines[1] == "COM0:" ? 19 : 20); shortFile.failure) return shortFile;
    session.callerName = lines[10];
    session.callerAlias = lines[36];
    session.minutesLeft = lines[19];
    session.minutesField = "line 19";
    if (lines[1] == "COM0:") {
        reading.saidLocal = MakeLocal(session, "COM0: on line 1", lines[2], "line 2",
                                      DoorSysColour(lines[20]));
        reading.saidLocal.advice = "have the BBS write COM1: and set CRAPS_COM1=stdio for this door";
        return reading;
    }
    session.portName = lines[1].substr(0, 4);
    session.speedField = "line 2";
    session.settingsField = "line 3";
    session.callerSpeed = lines[2];
    reading.ansi = DoorSysColour(lines[20]);
    session.lineSettings = SettingsFromFirstCharacter(lines[3]);
    return reading;
}

// The first 128-byte record; longer files (some BBSes write 144 bytes) keep the rest
// to themselves, and NUL padding in the text fields counts as blanks.
DropReading ReadPcboard(std::string_view bytes, DoorSession& session) {
    if (bytes.size() < kPcboardRecord)
        return Failure(error::kInputPastEnd, "is " + std::to_string(bytes.size()) +
                                                 " bytes long, shorter than its 128-byte record");
    std::string record(bytes.substr(0, kPcboardRecord));
    // Some BBSes pad the text fields with NUL bytes where others write blanks; the
    // minutes are a binary number and keep theirs.
    for (std::size_t i = 0; i < record.size(); ++i)
        if (record[i] == '\0' && i != kPcboardMinutes && i != kPcboardMinutes + 1) record[i] = ' ';

    DropReading reading;
    session.callerName = record.substr(kPcboardName, kPcboardNameLength);
    session.speedField = "offset 13";
    session.settingsField = "offset 11";
    switch (record[kPcboardGraphics]) {
    case '7':
        session.lineSettings = kSevenBitSettings;
        reading.ansi = AnsiChoice::kOff;
        break;
    case 'N':
        session.lineSettings = kEightBitSettings;
        reading.ansi = AnsiChoice::kOff;
        break;
    case 'Y':
        session.lineSettings = kEightBitSettings;
        reading.ansi = AnsiChoice::kOn;
        break;
    default: break;
    }
    auto minutes = static_cast<std::int16_t>(static_cast<unsigned char>(record[kPcboardMinutes]) |
                                             static_cast<unsigned char>(record[kPcboardMinutes + 1]) << 8);
    session.minutesLeft = NumberText(minutes);
    if (record[kPcboardPort] == '0') {
        reading.saidLocal = MakeLocal(session, "port 0 at offset 125",
                                      std::string_view(record).substr(kPcboardSpeed, kPcboardSpeedLength),
                                      "offset 13", reading.ansi);
        return reading;
    }
    session.portName = std::string("COM") + record[kPcboardPort];
    std::string speedField = record.substr(kPcboardSpeed, kPcboardSpeedLength);
    session.callerSpeed = PcboardSpeed(NumberValue(speedField));
    if (session.callerSpeed.empty())
        return Failure(error::kUnknownValue, "has the unknown speed " + Quoted(speedField) + " at offset 13");
    return reading;
}

DropReading ReadRbbs(std::string_view bytes, DoorSession& session) {
    std::vector<std::string> lines = TextLines(bytes);
    if (DropReading shortFile = EndsBefore(lines.size(), kRbbsLines); shortFile.failure) return shortFile;
    DropReading reading;
    session.bbsName = lines[0];
    session.sysopFirstName = lines[1];
    session.sysopLastName = lines[2];
    session.portName = lines[3];
    session.callerName = lines[6] + " " + lines[7];
    reading.ansi = lines[9] == "1" ? AnsiChoice::kOn : AnsiChoice::kOff;
    session.minutesLeft = lines[11];
    session.minutesField = "line 12";
    if (!session.portName.empty() && session.portName.back() == '0') {
        reading.saidLocal = MakeLocal(session, "the port " + Quoted(session.portName) + " on line 4", lines[4],
                                      "line 5", reading.ansi);
        return reading;
    }

    const std::string& speedLine = lines[4];
    session.speedField = session.settingsField = "line 5";
    std::size_t digits = 0;
    while (digits < speedLine.size() && IsDigit(speedLine[digits])) ++digits;
    if (digits >= 5) {
        // 38400, 57600, 115200 and the like are taken whole, not cut to four characters.
        session.callerSpeed = speedLine.substr(0, digits);
    } else {
        session.callerSpeed = speedLine.substr(0, 4);
        if (session.callerSpeed == "1920") session.callerSpeed = "19200";
    }
    std::string format = RbbsLineFormat(speedLine);
    session.lineSettings = (format.empty() ? std::string(",N,8,1") : format) + kModemChecks;
    return reading;
}

// DOOR32.SYS, as today's BBS software writes it for a door that takes its caller as a
// descriptor: comm type 0 is a local visit; otherwise the caller's line is the descriptor
// of line 2 (port name "HANDLEn"), or the door's own standard input and output for a
// handle of 0 or -1 (port name "STDIO").
DropReading ReadDoor32(std::string_view bytes, DoorSession& session) {
    DropLines lines(bytes);
    DropReading reading;
    // A local visit's file is read to line 9, a remote one's to the emulation on line 10.
    if (DropReading shortFile = EndsBefore(lines.Count(), Trimmed(lines[1]) == "0" ? 9 : 10); shortFile.failure)
        return shortFile;
    session.callerName = lines[6];
    session.callerAlias = lines[7];
    session.minutesLeft = lines[9];
    session.minutesField = "line 9";
    // The comm type decides who sits at the keyboard, so only the three values the format
    // has are taken: a damaged first line must not turn a remote caller into the sysop.
    std::string commType = Trimmed(lines[1]);
    if (commType != "0" && commType != "1" && commType != "2")
        return Failure(error::kUnknownValue, "has the unknown comm type " + Quoted(lines[1]) + " on line 1");
    std::string handle = Trimmed(lines[2]);
    std::string speed = Trimmed(lines[3]);
    bool handleNumber = AllDigits(handle) && handle.size() <= 9;
    bool speedNumber = AllDigits(speed) && speed.size() <= 9;
    AnsiChoice emulation = NumberValue(lines[10]) >= 1 ? AnsiChoice::kOn : AnsiChoice::kOff;
    if (commType == "0") {
        // What a local file has on lines 2 and 3 is nobody's business but the BBS's: odd
        // values there are no failure, only no sign of a caller.
        reading.saidLocal = MakeLocal(session, "comm type 0", speedNumber ? speed : "", "line 3", emulation);
        if (handleNumber) reading.saidLocal.handle = static_cast<int>(std::stol(handle));
        reading.saidLocal.advice = "have the BBS write comm type 2 for this door";
        return reading;
    }
    if (handle == "0" || handle == "-1") {
        session.portName = kStdioPort;
    } else if (handleNumber) {
        session.portName = kHandlePort + std::to_string(std::stol(handle));
    } else {
        return Failure(error::kBadFileNameOrNumber, "has the handle " + Quoted(lines[2]) + " on line 2");
    }
    session.speedField = "line 3";
    if (speed.empty()) speed = "0";
    if (!AllDigits(speed) || speed.size() > 9)
        return Failure(error::kIllegalFunctionCall, "has the speed " + Quoted(lines[3]) + " on line 3");
    session.callerSpeed = std::to_string(std::stol(speed));
    reading.ansi = emulation;
    session.lineSettings = kEightBitSettings;
    return reading;
}

// A screen's columns or rows as a drop file gives them: digits, blanks around them
// allowed; 0 (unknown) for anything else, nought and numbers past any screen included.
int ScreenMeasure(std::string_view line) {
    std::string text = Trimmed(line);
    if (text.empty() || text.size() > 3 || !AllDigits(text)) return 0;
    int value = std::stoi(text);
    return value <= kLargestScreen ? value : 0;
}

// The parity, data and stop bits as CHAIN.TXT writes them on line 31 ("8N1", "7E1"), as
// the open text has them (",N,8,1"); N, 8 and 1 for a line that gives none.
std::string ChainLineFormat(std::string_view line) {
    std::string text = Trimmed(line);
    if (text.size() == 3 && IsDigit(text[0]) && IsLetter(text[1]) && IsDigit(text[2]))
        return std::string(",") + UpperCase(text[1]) + "," + text[0] + "," + text[2];
    return ",N,8,1";
}

// CHAIN.TXT, as WWIV and others write it: the caller's handle on line 2 and real name on
// line 3, the screen on lines 9 and 10, ANSI on line 14, the seconds the caller has on
// line 16, the speed on line 21 ("KB" for a caller at the local keyboard), the port on
// line 22 and the line's bits on line 31. A port 0 at a speed is the caller on the door's
// standard input and output, as BBSes on Linux run their doors.
DropReading ReadChainTxt(std::string_view bytes, DoorSession& session) {
    DropLines lines(bytes);
    DropReading reading;
    std::string speed = Trimmed(lines[21]);
    bool local = SameLetters(speed, "KB");
    // A local visit's file is read to line 21, a remote one's to the port on line 22.
    if (DropReading shortFile = EndsBefore(lines.Count(), local ? 21 : 22); shortFile.failure) return shortFile;
    session.callerAlias = lines[2];
    session.callerName = Trimmed(lines[3]).empty() ? lines[2] : lines[3];
    session.screenColumns = ScreenMeasure(lines[9]);
    session.screenRows = ScreenMeasure(lines[10]);
    std::string seconds = Trimmed(lines[16]);
    if (!AllDigits(seconds) || seconds.empty() || seconds.size() > 9)
        return Failure(error::kIllegalFunctionCall,
                       "has the seconds " + Quoted(lines[16]) + " on line 16, which is no number");
    session.minutesLeft = std::to_string(std::stol(seconds) / 60);
    session.minutesField = "line 16";
    AnsiChoice ansi = Trimmed(lines[14]) == "1" ? AnsiChoice::kOn : AnsiChoice::kOff;
    if (local) {
        reading.saidLocal = MakeLocal(session, "KB on line 21", "", "", ansi);
        return reading;
    }
    if (!AllDigits(speed) || speed.empty() || speed.size() > 9)
        return Failure(error::kIllegalFunctionCall, "has the speed " + Quoted(lines[21]) + " on line 21");
    std::string port = Trimmed(lines[22]);
    if (!AllDigits(port) || port.empty() || port.size() > 1)
        return Failure(error::kBadFileNameOrNumber, "has the port " + Quoted(lines[22]) + " on line 22");
    session.portName = port == "0" ? std::string(kStdioPort) : "COM" + port;
    session.callerSpeed = std::to_string(std::stol(speed));
    session.speedField = "line 21";
    session.settingsField = "line 31";
    session.lineSettings = ChainLineFormat(lines[31]) + kModemChecks;
    reading.ansi = ansi;
    return reading;
}

// BBSDEV.DRP, the line-oriented file of today's BBSes, in UTF-8: the comm type on line 2
// (stdio, socket, fossil or local) and its parameter on line 3 (the socket's descriptor,
// the FOSSIL port), the caller's alias on line 4, the screen on lines 6 and 7, ANSI on
// line 8 (Y or N), the end of the visit on line 11 and the character set on line 12.
DropReading ReadBbsdev(std::string_view bytes, DoorSession& session) {
    DropLines lines(bytes);
    DropReading reading;
    if (DropReading shortFile = EndsBefore(lines.Count(), 12); shortFile.failure) return shortFile;
    // The file is UTF-8; the door's names are code page 437 (the screen's reading turns it).
    BbsdevScreen screen = ReadBbsdevScreen(lines);
    session.callerAlias = screen.alias;
    session.callerName = screen.alias;
    session.screenColumns = screen.columns;
    session.screenRows = screen.rows;
    reading.utf8 = screen.utf8;
    reading.visitEnds = Trimmed(lines[11]);
    reading.visitEndsField = "line 11";
    session.minutesField = "line 11";
    std::string ansiLine = Trimmed(lines[8]);
    AnsiChoice ansi = SameLetters(ansiLine, "Y")   ? AnsiChoice::kOn
                      : SameLetters(ansiLine, "N") ? AnsiChoice::kOff
                                                   : AnsiChoice::kUnchanged;
    // The comm type decides who sits at the keyboard: only the four the format has are
    // taken, so that a damaged line never seats a caller at the sysop's.
    std::string commType = Trimmed(lines[2]);
    std::string parameter = Trimmed(lines[3]);
    bool parameterNumber = !parameter.empty() && AllDigits(parameter) && parameter.size() <= 9;
    if (SameLetters(commType, "local")) {
        reading.saidLocal = MakeLocal(session, "comm type local on line 2", "", "", ansi);
        if (parameterNumber) reading.saidLocal.handle = static_cast<int>(std::stol(parameter));
        reading.saidLocal.handleField = "line 3";
        reading.saidLocal.advice = "have the BBS write comm type stdio for this door";
        return reading;
    }
    if (SameLetters(commType, "stdio")) {
        session.portName = kStdioPort;
    } else if (SameLetters(commType, "socket")) {
        if (!parameterNumber)
            return Failure(error::kBadFileNameOrNumber, "has the socket " + Quoted(lines[3]) + " on line 3");
        session.portName = kHandlePort + std::to_string(std::stol(parameter));
    } else if (SameLetters(commType, "fossil")) {
        // A FOSSIL port is the PC's COM port: 1 or COM1.
        std::string number = parameter.size() == 4 && SameLetters(parameter.substr(0, 3), "COM") ? parameter.substr(3)
                                                                                                 : parameter;
        if (number.size() != 1 || !IsDigit(number[0]) || number == "0")
            return Failure(error::kBadFileNameOrNumber, "has the FOSSIL port " + Quoted(lines[3]) + " on line 3");
        session.portName = "COM" + number;
        session.speedField = "line 2 (fossil, which gives no speed)";
    } else {
        return Failure(error::kUnknownValue, "has the unknown comm type " + Quoted(lines[2]) + " on line 2");
    }
    // The file gives no speed: a line the BBS hands over has none, and a FOSSIL port is
    // opened at the speed line 9 of the configuration locks it at.
    session.callerSpeed = "0";
    if (session.speedField.empty()) session.speedField = "line 2";
    session.lineSettings = kEightBitSettings;
    reading.ansi = ansi;
    return reading;
}

// With CRAPS_NAME=alias the caller is filed and shown under the handle, and a drop file
// without one stops the visit: the real name must go nowhere.
DropReading TakeAlias(Door& door, const DropKind& kind) {
    DoorSession& session = door.session;
    // A BBSDEV.DRP that BBSDEV_DRP names beside the drop file has given its alias already.
    std::string alias = Trimmed(session.callerAlias);
    if (alias.empty()) {
        std::string where = SameLetters(kind.name, "DOOR.SYS")     ? "on line 36"
                            : SameLetters(kind.name, "DOOR32.SYS") ? "on line 7"
                            : SameLetters(kind.name, "CHAIN.TXT")  ? "on line 2"
                            : SameLetters(kind.name, "BBSDEV.DRP") ? "on line 4"
                                                                   : "(the format has no place for one)";
        return Failure(error::kIllegalFunctionCall,
                       "carries no alias " + where + ", and CRAPS_NAME=alias files callers by their alias; "
                       "have the BBS write it, name a BBSDEV.DRP in BBSDEV_DRP, or set CRAPS_NAME=real");
    }
    session.callerName = alias;
    return {};
}

// One kind to a line, as written here: fuzz/CMakeLists.txt builds a fuzz target from each.
constexpr DropKind kDropKinds[] = {
    {"WILDCAT", ReadWildcat, "drop_wildcat", "CALLINFO.BBS"},
    {"PCBOARD", ReadPcboard, "drop_pcboard", "PCBOARD.SYS"},
    {"RBBS", ReadRbbs, "drop_rbbs", "DORINFO?.DEF"},
    {"DOOR.SYS", ReadDoorSys, "drop_door_sys", "DOOR.SYS"},
    {"DOOR32.SYS", ReadDoor32, "drop_door32", "DOOR32.SYS"},
    {"CHAIN.TXT", ReadChainTxt, "drop_chain_txt", "CHAIN.TXT"},
    {"BBSDEV.DRP", ReadBbsdev, "drop_bbsdev", "BBSDEV.DRP"},
};

}  // namespace

DropLines::DropLines(std::string_view bytes) {
    std::vector<std::string> lines = TextLines(bytes);
    count_ = lines.size();
    for (std::size_t i = 0; i < lines.size() && i < lines_.size(); ++i) lines_[i] = std::move(lines[i]);
}

std::span<const DropKind> DropKinds() { return kDropKinds; }

std::optional<std::int64_t> Rfc3339Seconds(std::string_view text) {
    // 2026-12-22T20:00:00Z, 2026-12-22t20:00:00.5+01:00: date, time, fraction, offset.
    auto digits = [&](std::size_t at, std::size_t count, int& value) {
        if (at + count > text.size()) return false;
        value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (!IsDigit(text[i])) return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(5, 2, month) || text[7] != '-' ||
        !digits(8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !digits(11, 2, hour) ||
        text[13] != ':' || !digits(14, 2, minute) || text[16] != ':' || !digits(17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::size_t start = at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        if (at == start) return std::nullopt;
    }
    int offset = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int offsetHours = 0, offsetMinutes = 0;
        if (!digits(at + 1, 2, offsetHours) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(at + 4, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offset = (offsetHours * 3600 + offsetMinutes * 60) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

void ReadBbsdevBeside(Door& door) {
    std::string path = door.platform.Setting("BBSDEV_DRP");
    if (path.empty()) return;
    std::string bytes;
    // A file the BBS names beside the configured one is a help, not a need: a file that is
    // not there or says nothing of use leaves the visit as it was.
    if (door.files().ReadAtMost(path, kLargestBbsdevFile, bytes) != error::kNone) return;
    BbsdevScreen screen = ReadBbsdevScreen(DropLines(bytes));
    DoorSession& session = door.session;
    TakeScreenSize(session, screen.columns, screen.rows);
    if (!door.terminal.bbsUtf8) door.terminal.bbsUtf8 = screen.utf8;
    if (Trimmed(session.callerAlias).empty()) session.callerAlias = screen.alias;
}

BbsdevScreen ReadBbsdevScreen(const DropLines& lines) {
    BbsdevScreen screen;
    screen.columns = ScreenMeasure(lines[6]);
    screen.rows = ScreenMeasure(lines[7]);
    screen.utf8 = NamesUtf8(WithoutTrailingBlanks(lines[12]));
    screen.alias = Cp437FromUtf8(lines[4]);
    return screen;
}

const DropKind* DropKindNamed(std::string_view doorType) {
    for (const DropKind& kind : kDropKinds)
        if (SameLetters(doorType, kind.name)) return &kind;
    return nullptr;
}

void ReadDropFile(Door& door) {
    DoorSession& session = door.session;
    NeededFile dropFile(door, session.dropFilePath, "Door Info File Not Found");
    const DropKind* kind = DropKindNamed(session.doorType);
    if (kind == nullptr) RefuseStart(door, "Invalid Door Type!");

    const DoorFile file{std::string(kind->name) + " drop file", session.dropFilePath};
    std::string bytes;
    if (dropFile.Take(file, bytes)) return;
    // A file the BBS did not write for this caller is somebody else's visit.
    if (std::string refusal = NotWrittenForThisCaller(door, *kind, session.dropFilePath); !refusal.empty())
        RefuseStart(door, FileProblem(door.files(), file, refusal));

    DropReading reading = kind->reader(bytes, session);
    if (reading.failure == error::kNone && !reading.visitEndsField.empty()) {
        std::optional<std::int64_t> ends = Rfc3339Seconds(reading.visitEnds);
        if (!ends) {
            reading.failure = error::kIllegalFunctionCall;
            reading.problem = "has the end of the visit " + Quoted(reading.visitEnds) + " on " +
                              reading.visitEndsField + ", which is no time";
        } else {
            LocalTime now = door.platform.TheClock().Now();
            auto nowSeconds = static_cast<std::int64_t>(UnixSeconds(now));
            std::int64_t minutes = std::clamp<std::int64_t>((*ends - nowSeconds) / 60, 0, kMostMinutes);
            session.minutesLeft = std::to_string(minutes);
        }
    }
    // A BBSDEV.DRP beside another kind: its screen, character set and alias.
    if (reading.failure == error::kNone && std::string(kind->name) != kBbsdevKind) ReadBbsdevBeside(door);
    if (reading.failure == error::kNone && FilesAliases(door)) {
        DropReading alias = TakeAlias(door, *kind);
        if (alias.failure) reading = alias;
    }
    // The name goes on both screens, into the scoreboards, the logs and standard error: a
    // BBS that lets a user pick any name must not reach a terminal through it.
    session.callerName = PrintableText(session.callerName);
    if (reading.failure == error::kNone && !session.minutesField.empty() && !IsMinutes(session.minutesLeft)) {
        reading.failure = error::kIllegalFunctionCall;
        reading.problem = "has the minutes " + Quoted(session.minutesLeft) + " on " + session.minutesField +
                          ", which is no number";
    }
    if (reading.failure != error::kNone) {
        HandleFileError(door, reading.failure, 0, file, reading.problem);
        return;
    }
    if (reading.utf8) door.terminal.bbsUtf8 = reading.utf8;
    if (reading.saidLocal.said && TakeCallerOfALocalFile(door, reading.saidLocal, file))
        reading.ansi = reading.saidLocal.ansi;
    if (reading.ansi == AnsiChoice::kOn) {
        session.useAnsi = true;
        EnableAnsi(door);
    } else if (reading.ansi == AnsiChoice::kOff) {
        session.useAnsi = false;
        DisableAnsi(door);
    }
}

}  // namespace craps
