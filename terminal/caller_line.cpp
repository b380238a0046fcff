#include "terminal/caller_line.h"

#include <vector>

#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "terminal/exits.h"
#include "terminal/hot_keys.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/time_limit.h"

namespace craps {

namespace {

// How often a caller who takes no bytes is looked at again.
constexpr int kFlushMilliseconds = 100;
// How long the probe waits for the terminal's report. A terminal that knows no cursor
// report never answers, and a caller who waits longer than this notices.
constexpr double kProbeSeconds = 1.0;
// How long the bytes of a control sequence may stop coming before the sequence is over.
constexpr double kSequenceQuietSeconds = 0.25;

// CR, the zero-width no-break space in UTF-8, then a request for the cursor's place: a
// UTF-8 terminal draws nothing and reports column 1 (or 2, when its width tables are old
// enough to give the character a cell), a code page 437 one draws three characters and
// reports column 4.
constexpr std::string_view kProbe = "\r\xEF\xBB\xBF\x1b[6n";
// Back to the start of the row, and whatever the probe drew rubbed out.
constexpr std::string_view kProbeErased = "\r\x1b[K";

// How many bytes a UTF-8 character has that starts with this byte; 0 for a byte that
// cannot start one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The character a whole sequence stands for, or kNoCharacter for one that UTF-8 forbids:
// a longer form of a character that has a shorter one (E0 80 AF for "/", a way round a
// check of the short form), a surrogate, or a number past the last character.
char32_t DecodeUtf8(const std::string& bytes) {
    auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
    char32_t code = 0, smallest = 0;
    switch (bytes.size()) {
    case 2: code = (at(0) & 0x1F) << 6 | (at(1) & 0x3F), smallest = 0x80; break;
    case 3: code = (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F), smallest = 0x800; break;
    case 4:
        code = (at(0) & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
        smallest = 0x10000;
        break;
    default: return at(0);
    }
    if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return kNoCharacter;
    return code;
}

// One byte of a UTF-8 caller: the code page 437 key it completes, if any. A character
// the PC has no byte for is dropped, and so is a broken or forbidden sequence.
std::string DecodeByte(TerminalState& terminal, unsigned char byte) {
    std::string& partial = terminal.partialCharacter;
    if (!partial.empty()) {
        if ((byte & 0xC0) == 0x80) {
            partial += static_cast<char>(byte);
            if (static_cast<int>(partial.size()) < SequenceLength(static_cast<unsigned char>(partial[0]))) return {};
            char32_t code = DecodeUtf8(partial);
            partial.clear();
            int key = code == kNoCharacter ? -1 : UnicodeToCp437(code);
            return key < 0 ? std::string() : std::string(1, static_cast<char>(key));
        }
        partial.clear();  // a sequence cut short; the byte starts afresh
    }
    int length = SequenceLength(byte);
    if (length == 1) return std::string(1, static_cast<char>(byte));
    if (length > 1) partial = static_cast<char>(byte);
    return {};
}

bool SameName(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* known : names)
        if (SameLetters(name, known)) return true;
    return false;
}

// A character set's name as BBSes and settings write it: true for UTF-8, false for code
// page 437, nullopt for a name the door does not know.
std::optional<bool> NamesUtf8(const std::string& name) {
    if (SameName(name, {"utf-8", "utf8"})) return true;
    if (SameName(name, {"cp437", "ibm437", "437", "ibm-437", "cp-437"})) return false;
    return std::nullopt;
}

// Line 12 of the BBS's BBSDEV.DRP, when the BBS writes one and names it in BBSDEV_DRP.
std::optional<bool> CharsetOfTheBbs(Door& door) {
    std::string path = door.platform.Setting("BBSDEV_DRP");
    if (path.empty()) return std::nullopt;
    std::string bytes;
    if (door.files().Read(path, bytes) != error::kNone) return std::nullopt;
    std::vector<std::string> lines = TextLines(bytes);
    if (lines.size() < 12) return std::nullopt;
    return NamesUtf8(WithoutTrailingBlanks(lines[11]));
}

double NowSeconds(Door& door) {
    LocalTime now = door.platform.TheClock().Now();
    return static_cast<double>(now.dayNumber) * 86400.0 + now.hour * 3600.0 + now.minute * 60.0 + now.second +
           now.fraction;
}

// The keys among the caller's bytes, as the caller's character set gives them.
std::string Decoded(TerminalState& terminal, const std::string& keys) {
    if (!terminal.utf8Caller) return keys;
    std::string decoded;
    for (unsigned char byte : keys) decoded += DecodeByte(terminal, byte);
    return decoded;
}

// Asks the caller's terminal and takes its character set from the report: UTF-8 when it
// reports as a UTF-8 terminal does, else code page 437. Only a well-formed report counts;
// any other sequence is dropped, and keys typed meanwhile are kept.
void ProbeCharset(Door& door) {
    TerminalState& terminal = door.terminal;
    SerialLine& line = door.line();
    if (int failure = line.Write(kProbe)) HandleError(door, failure, kLineOperation);
    double deadline = NowSeconds(door) + kProbeSeconds;
    std::string typed;
    std::optional<int> column;
    while (!column) {
        double left = deadline - NowSeconds(door);
        if (left <= 0) break;
        if (!line.CharWaiting()) {
            door.platform.WaitForInput(static_cast<int>(left * 1000) + 1, true);
            if (!(line.ModemStatus() & modem::kCarrierDetect)) break;
            continue;
        }
        unsigned char byte = 0;
        if (int failure = line.ReadChar(byte)) {
            HandleError(door, failure, kLineOperation);
            continue;
        }
        terminal.sequenceAt = door.platform.TheClock().Steady();
        ControlSequences::Taken taken = terminal.sequences.Feed(byte);
        typed += taken.keys;
        if (taken.sequenceEnded) column = ReportedColumn(terminal.sequences.Ended());
    }
    // A report still coming is left to the caller's line, which drops it whole when it
    // ends, or when the line falls quiet before it does.
    // Left of column 3 is UTF-8: the probe's three bytes took one cell at most.
    terminal.utf8Caller = column.value_or(0) == 1 || column.value_or(0) == 2;
    // What was typed meanwhile is read as the terminal's character set now known.
    terminal.typeAhead += Decoded(terminal, typed);
    SendToCaller(door, kProbeErased);
}

}  // namespace

std::string Utf8FromCp437(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char byte : bytes) {
        if (byte < 0x80)
            out += static_cast<char>(byte);
        else
            out += Utf8Of(Cp437ToUnicode(byte));
    }
    return out;
}

std::string TakeCallerByte(TerminalState& terminal, unsigned char byte) {
    return Decoded(terminal, terminal.sequences.Feed(byte).keys);
}

void SendToCaller(Door& door, std::string_view bytes) {
    if (!door.remote() || !door.portOpen || bytes.empty()) return;
    std::string translated;
    if (door.terminal.utf8Caller) {
        translated = Utf8FromCp437(bytes);
        bytes = translated;
    }
    if (int failure = door.line().Write(bytes)) HandleError(door, failure, kLineOperation);
    if (door.portOpen && door.line().Unsent() > 0) WaitForTheCallerToRead(door);
}

void FlushToCaller(Door& door) {
    if (!door.remote() || !door.portOpen) return;
    if (int failure = door.line().Push()) HandleError(door, failure, kLineOperation);
    if (door.portOpen && door.line().Unsent() > 0) WaitForTheCallerToRead(door);
}

void WaitForTheCallerToRead(Door& door) {
    TerminalState& terminal = door.terminal;
    // What is written while this waits (the time limit's notice, a sysop key's text) only
    // joins the queue.
    if (terminal.waitingForCaller) return;
    terminal.waitingForCaller = true;
    SerialLine& line = door.line();
    std::size_t unsent = line.Unsent();
    double lastTaken = VisitSeconds(door);
    while (door.portOpen && line.Unsent() > 0) {
        CheckCarrier(door);
        PollSysopKeys(door);
        CheckTimeLimit(door);
        if (line.Unsent() < unsent) lastTaken = VisitSeconds(door);
        unsent = line.Unsent();
        // A caller who takes nothing for as long as one who types nothing is as idle.
        if (VisitSeconds(door) - lastTaken > IdleLimitSeconds(door)) ExitDoor(door, ExitStatus::kIdle);
        if (int failure = line.Flush(kFlushMilliseconds)) HandleError(door, failure, kLineOperation);
        door.platform.WaitForInput(0, false);
    }
    terminal.waitingForCaller = false;
}

std::optional<unsigned char> ReadCallerKey(Door& door) {
    TerminalState& terminal = door.terminal;
    while (terminal.callerKeys.empty()) {
        if (!door.remote() || !door.portOpen) return std::nullopt;
        double now = door.platform.TheClock().Steady();
        // A terminal sends a sequence in one go: one that stops half way was an ESC key
        // on its own, or a report cut short, and the next byte is read afresh.
        if (terminal.sequences.Holding() && now - terminal.sequenceAt > kSequenceQuietSeconds) {
            terminal.callerKeys += Decoded(terminal, terminal.sequences.Quiet());
            continue;
        }
        if (!door.line().CharWaiting()) return std::nullopt;
        unsigned char byte = 0;
        if (int failure = door.line().ReadChar(byte)) {
            HandleError(door, failure, kLineOperation);
            return std::nullopt;
        }
        terminal.sequenceAt = now;
        terminal.callerKeys += TakeCallerByte(terminal, byte);
    }
    auto key = static_cast<unsigned char>(terminal.callerKeys.front());
    terminal.callerKeys.erase(0, 1);
    return key;
}

void SettleCallerCharset(Door& door) {
    TerminalState& terminal = door.terminal;
    if (terminal.charsetSettled || !door.remote() || !door.portOpen) return;
    std::optional<bool> utf8 = NamesUtf8(door.platform.Setting("CRAPS_CHARSET"));
    if (!utf8) utf8 = CharsetOfTheBbs(door);
    if (utf8) {
        terminal.utf8Caller = *utf8;
        terminal.charsetSettled = true;
        return;
    }
    // Only an ANSI terminal answers the probe; a caller who turns ANSI on later is
    // probed then.
    if (!door.session.useAnsi) return;
    terminal.charsetSettled = true;
    ProbeCharset(door);
}

}  // namespace craps
