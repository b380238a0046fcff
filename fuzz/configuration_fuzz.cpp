// The sysop's configuration file, any bytes: split into lines, then the nine settings.

#include <algorithm>

#include "common/numbers.h"
#include "fuzz/fuzz_support.h"
#include "startup/configuration.h"
#include "startup/drop_file.h"

using namespace craps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzz::Bytes(data, size);
    std::vector<std::string> lines = TextLines(bytes);

    std::string_view text = bytes.substr(0, bytes.find('\x1a'));
    // Line ends counted apart from the splitter: each LF with the CRs just before it, and
    // each CR that no LF follows.
    std::size_t ends = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') ++ends;
        if (text[at] != '\r') continue;
        std::size_t after = at;
        while (after < text.size() && text[after] == '\r') ++after;
        if (after == text.size() || text[after] != '\n') ends += after - at;
        at = after - 1;
    }
    bool lastUnended = !text.empty() && text.back() != '\n' && text.back() != '\r';
    fuzz::Check(lines.size() == ends + (lastUnended ? 1 : 0), "one line per line end, and the unended last one");
    std::size_t kept = 0;
    for (const std::string& line : lines) {
        fuzz::Check(line.find('\n') == std::string::npos, "no line holds a line feed");
        fuzz::Check(line.find('\x1a') == std::string::npos, "nothing after Ctrl+Z is text");
        fuzz::Check(line.find('\r') == std::string::npos, "no line holds a carriage return");
        kept += line.size();
    }
    fuzz::Check(kept <= text.size(), "the lines hold no more than the file");

    DoorSession session;
    session.bbsName = "untouched";
    std::string problem;
    bool taken = TakeConfiguration(lines, session, problem) == error::kNone;
    fuzz::Check(taken == (lines.size() >= kConfigurationLines), "nine lines make a configuration");
    if (!taken) {
        fuzz::Check(session.bbsName == "untouched", "a refused file leaves the session alone");
        fuzz::Check(!problem.empty(), "a refused file says why");
        return 0;
    }
    fuzz::Check(session.bbsName == lines[0] && session.portSpeedSetting == lines[8], "each line whole as typed");
    // What the start-up does with the settings next.
    (void)DropKindNamed(session.doorType);
    (void)NumberValue(session.playsPerDay);
    return 0;
}
