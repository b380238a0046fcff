// The keyed-input line editor on the scripted platform, fed any keys from both sides:
// the caller's bytes, the sysop's characters and special keys (hot keys included), pauses,
// a modem status that changes and a hang-up. Each input ends with Enter from both sides.

#include "fuzz/fuzz_support.h"
#include "platform/fake/fake_platform.h"
#include "sysop/arm_keys.h"
#include "terminal/colour.h"
#include "terminal/input.h"
#include "terminal/time_limit.h"

using namespace craps;

namespace {

void StartRemoteVisit(FakePlatform& platform, Door& door, bool ansi) {
    DoorSession& session = door.session;
    session.callerName = "Fuzz Caller";
    session.bbsName = "The Pit BBS";
    session.minutesLeft = "30";
    session.callerSpeed = session.baudText = "2400";
    session.portName = "COM1";
    session.lineSettings = ",N,8,1,CS,DS,CD";
    session.sendLineFeed = true;
    session.useAnsi = ansi;
    platform.line.Open("COM1:2400,N,8,1,CS,DS,CD");
    door.portOpen = true;
    if (ansi) EnableAnsi(door);
    ArmSysopKeys(door);
    StartTimeLimit(door);
}

// The script: each event is one byte saying what, and mostly one byte of what.
void Script(FakePlatform& platform, fuzz::Reader& input) {
    double at = 0;
    while (!input.Empty()) {
        std::uint8_t op = input.Byte();
        switch (op >> 6) {
        case 0: platform.CallerTypes(std::string(1, static_cast<char>(input.Byte())), at); break;
        case 1: platform.TypeLocal(std::string(1, static_cast<char>(input.Byte())), at); break;
        case 2: {
            // A special key with the shift state bits the hot keys look at.
            std::uint8_t shift = static_cast<std::uint8_t>(op & (kShiftFlags | kAltFlag | kCapsLockFlag));
            platform.PressLocal(SpecialKey(static_cast<std::uint8_t>(input.Byte() & 0x7F), shift), at);
            break;
        }
        default:
            if (op == 0xFF) {
                platform.HangUpAfter(at);
            } else if (op == 0xFE) {
                std::uint8_t status = input.Byte();
                platform.At(at, [&platform, status] { platform.line.status = status; });
            } else {
                at += (op & 0x3F) * 0.25;
            }
            break;
        }
    }
    platform.CallerTypes("\r", at);
    platform.TypeLocal("\r", at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader input(fuzz::Bytes(data, size));
    std::uint8_t settings = input.Byte();
    std::uint8_t firstLimit = input.Byte();

    FakePlatform platform(fuzz::ScratchDirectory());
    // A script that runs dry ends the run instead of waiting the fake day through.
    platform.giveUpAfter = 120;
    Door door(platform);
    try {
        StartRemoteVisit(platform, door, settings & 1);
        Script(platform, input);
        for (int prompt = 0; prompt < 64; ++prompt) {
            std::size_t limit = prompt == 0 ? firstLimit : kLongestAnswer;
            std::string line = ReadInput(door, limit, "Enter Choice: ");
            fuzz::Check(line.size() <= limit, "an answer keeps to its limit");
            fuzz::Check(line.find(';') == std::string::npos, "answers are split at semicolons");
            for (unsigned char c : line) fuzz::Check(c >= 32, "no control character is kept");
            ScreenModel& screen = door.screen();
            fuzz::Check(screen.Row() >= 1 && screen.Row() <= 25 && screen.Column() >= 1 && screen.Column() <= 80,
                        "the cursor stays on the screen");
        }
    } catch (const VisitEnded&) {
    } catch (const ScriptExhausted&) {
    }
    return 0;
}
