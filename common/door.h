#pragma once

// The visit-wide records. One Door exists for the run of the program; the door's
// operations are plain functions that take it and work on its records.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/control_sequences.h"
#include "platform/platform.h"

namespace craps {

inline constexpr const char* kProgramTitle = "VORMISTADE CRAPS";
inline constexpr const char* kVersionText = "3.0";

// What the configuration file and the drop file say about this visit.
struct DoorSession {
    std::string callerName;
    // The caller's handle (alias) where the drop file carries one: the name the door files
    // and shows instead of the real name when the sysop says so (CRAPS_NAME=alias).
    std::string callerAlias;
    std::string bbsName;
    std::string sysopFirstName;
    std::string sysopLastName;
    std::string dropFilePath;
    std::string doorType;
    std::string plainScoreboardFile;
    std::string ansiScoreboardFile;
    std::string playsPerDay;
    std::string portSpeedSetting;
    std::string minutesLeft;
    std::string callerSpeed;
    std::string baudText;
    std::string lineSettings;
    // Where the drop file gives the speed and the line settings ("line 2", "offset 13"),
    // for a message that tells the sysop which field to mend.
    std::string speedField;
    std::string settingsField;
    std::string minutesField;  // empty where the minutes are a binary number
    std::string portName;
    bool isLocal = false;
    // A local visit of the argument LOCAL, the sysop's own test at the console; a local
    // visit from a BBS's drop file is not one.
    bool sysopTest = false;
    bool useAnsi = false;
    bool sendLineFeed = false;
    // The caller's screen, where the BBS's drop file, the line or the terminal tells it:
    // columns and rows, 0 while unknown (then the PC's 80 by 25 is drawn).
    int screenColumns = 0;
    int screenRows = 0;
    // The caller reads the screens as lines of words, in reading order (a screen reader or
    // a braille line): no boxes, no pictures, no clears or cursor moves.
    bool plainScreens = false;
};

// The ANSI texts sent to the caller; all empty while ANSI is off.
struct AnsiTable {
    std::string escape;
    std::string boldOn;
    std::string attributesOff;
    std::string clearScreen;
    std::array<std::string, 6> colour;  // colours 10 to 15

    const std::string& Colour(int number) const { return colour.at(number - 10); }
};

struct TerminalState {
    // The text on its way to the caller: a line held up by the modem (a sysop's key can
    // be pressed while it waits), or the last key typed into an answer. A chat that
    // interrupts it writes it at its end; every other action of the sysop leaves it be.
    std::string pendingLine;
    int foreground = 13;
    int background = 0;
    bool brightOn = false;
    // The answer being typed at a prompt; a chat that interrupts it drops it.
    std::string inputLine;
    std::string typeAhead;
    double inputDeadline = 0;  // on the visit's time line, see VisitSeconds
    // Whether the ANSI caller has been sent the bold attribute: a caller who turns ANSI
    // on late gets it with the first colour after.
    bool callerBright = false;

    // The caller's character set. The door's texts are code page 437; a UTF-8 caller gets
    // them translated at the line's edge, and what such a caller types is turned back.
    bool utf8Caller = false;
    bool charsetSettled = false;  // forced by a setting, named by the BBS, or probed
    std::string partialCharacter; // the first bytes of a UTF-8 character still coming
    // The control sequence coming from the caller (a function key, an arrow, a terminal's
    // report), taken whole and never as text, and when its last byte came (steady clock).
    ControlSequences sequences;
    double sequenceAt = 0;
    std::string callerKeys;       // keys decoded and not yet taken
    bool waitingForCaller = false; // a write waits for a caller who takes no bytes
    // How long a prompt waits for a remote caller's answer (CRAPS_IDLE), in minutes.
    int idleMinutes = 5;
};

// The visit's time limit. Times are seconds on the visit's own time line: seconds since
// the midnight before the start of the run, carrying on past 86 400 after midnight.
struct VisitClock {
    double visitDeadline = 0;
    bool warningArmed = false;
    std::string minutesShown;
    std::int64_t startDay = 0;  // dayNumber of the clock when the run started
};

struct PlayerRecord {
    std::string name;  // 30 bytes
    std::string date;  // 10 bytes, mm-dd-yyyy
    float plays = 0;
    std::string bank;  // 15 bytes of NumberText
};

// How the bet on the table stands: none, taken and not yet decided, or decided by the
// throw on the screen and not yet settled (the caller has still to press ENTER).
enum class BetStanding { kNone, kOpen, kWon, kLost };

struct PlayState {
    float bank = 0;
    float rollsUsed = 0;
    float bet = 0;
    float point = 0;
    float coverCost = 0;
    float sideWinnings = 0;
    long recordNumber = 0;
    BetStanding standing = BetStanding::kNone;
};

struct TopFive {
    std::array<std::string, 5> score;
    std::array<std::string, 5> name;
};

// What the visit log keeps of a visit.
struct VisitRecord {
    LocalTime start;
    bool playerFound = false;
    float startBank = 0;
    float endBank = 0;  // as the player file holds it
    int betsPlayed = 0;
    bool failureLogged = false;  // the error handler's entry went into door.ERR
    bool banned = false;         // turned away: the name is on the sysop's ban list
};

struct Door;

// The sysop's keys on the local keyboard; each Alt+D form is a key of its own.
enum SysopKey : int { kAltD, kAltShiftD, kAltCapsD, kF7, kF10, kSysopKeyCount };

// The sysop keys and what they are doing.
struct SysopKeysState {
    bool armed = false;
    int running = 0;  // bit per key whose action is running now
    int held = 0;     // bit per key pressed again while its own action runs
    std::array<void (*)(Door&), kSysopKeyCount> actions{};  // bound when the keys are armed
    // The line that the running action interrupted, kept aside while it runs.
    std::string* interruptedLine = nullptr;
};

struct Door {
    explicit Door(Platform& platform);
    ~Door();
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;

    Platform& platform;
    DoorSession session;
    TerminalState terminal;
    VisitClock clock;
    AnsiTable ansi;
    PlayState play;
    PlayerRecord player;
    SysopKeysState sysopKeys;
    VisitRecord visit;
    // The play under way, armed by the game from Play on until the game itself has saved
    // it: whichever way the visit ends before that (a hang-up, the idle limit, the time
    // limit, the sysop's F10, a failure, a signal), it is settled and saved on the way out.
    void (*playUnderWay)(Door&) = nullptr;
    double lockWaitSince = 0;  // steady seconds: when the wait for a held lock began
    bool watchingLockWaits = false;  // this visit's watch is the files' lock wait
    bool lockGivenUp = false;  // the last wait for a held lock gave up on the way out
    // The caller's claim on the player: no other node plays the same player meanwhile.
    std::unique_ptr<Files::Claim> playerClaim;
    int retryCount = 0;
    bool portOpen = false;
    // Set once the visit clock runs and the status line stands: from then on failures
    // are reported through the output channel.
    bool visitStarted = false;
    // The player file had no records at start-up: the lookup is skipped.
    bool playerFileEmpty = false;
    // The error handler is at work: a failure of its own writes is not handled again.
    bool handlingError = false;
    // The visit is on its way out: no sysop key acts any more.
    bool ending = false;
    // The error log has been told that the scoreboard files are rewritten in place.
    bool scoreboardsInPlaceNoted = false;

    Console& console() { return platform.TheConsole(); }
    ScreenModel& screen() { return platform.TheConsole().Screen(); }
    SerialLine& line() { return platform.Line(); }
    Files& files() { return platform.TheFiles(); }
    // The files the door keeps in its own folder, never reached through a link.
    Files& keptFiles() { return platform.TheFiles().Kept(); }
    bool remote() const { return !session.isLocal; }
};

}  // namespace craps
