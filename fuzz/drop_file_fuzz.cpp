// One drop-file reader (the kind whose fuzz target this is) fed any bytes, then the
// start-up steps that use what it read: the port's open text, the visit clock and the
// status line.

#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/linux_serial_line.h"
#include "startup/drop_file.h"
#include "startup/modem_port.h"
#include "terminal/colour.h"
#include "terminal/time_limit.h"

using namespace craps;

namespace {

// The reader of the drop-file kind that names this fuzz target.
DropReader ThisTargetsReader() {
    for (const DropKind& kind : DropKinds())
        if (std::string_view(kind.fuzzTarget) == CRAPS_FUZZ_TARGET) return kind.reader;
    fuzz::Check(false, "the fuzz target is one of the drop-file kinds");
    return nullptr;
}

const DropReader kReader = ThisTargetsReader();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FakePlatform platform(fuzz::ScratchDirectory());
    Door door(platform);
    DoorSession& session = door.session;
    DropReading reading = kReader(fuzz::Bytes(data, size), session);
    if (reading.failure != error::kNone) {
        fuzz::Check(!reading.problem.empty(), "a refused drop file says what is wrong with it");
        return 0;
    }
    if (session.isLocal) fuzz::Check(session.baudText == "Local", "a local caller is shown as Local");
    if (reading.ansi == AnsiChoice::kOn) EnableAnsi(door);

    try {
        if (door.remote()) {
            OpenModemPort(door);
            // The Linux line takes the same text apart.
            (void)ParseOpenText(platform.line.openText);
            fuzz::Check(platform.line.open, "the port is open");
        }
        StartTimeLimit(door);
        // A name with control characters moves the cursor as the PC's screen would, so
        // only a name without them is sure to leave the title in its place.
        auto plain = [](const std::string& text) {
            return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; });
        };
        if (plain(session.callerName) && plain(session.baudText))
            fuzz::Check(door.screen().RowText(24).find("VORMISTADE CRAPS") != std::string::npos,
                    "the status line shows the title");
    } catch (const VisitEnded&) {
        // A caller with no time left is sent back at once.
    }
    return 0;
}
