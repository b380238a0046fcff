#pragma once

// The services the door takes from the machine: the console, the serial line to the
// caller, files, the clock, random numbers, the sysop's shell, waiting and ending.
// The door's own logic reaches the machine only through these interfaces; the Linux
// implementation lives in platform/linux, the scripted one for tests in platform/fake.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace craps {

// Failure codes reported by the services, as the error handler knows them.
namespace error {
inline constexpr int kNone = 0;
inline constexpr int kIllegalFunctionCall = 5;  // a value the door cannot use
inline constexpr int kUnknownValue = 13;  // a code that is none of those its field has (a baud code)
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kInputPastEnd = 62;  // a file ended before what had to be read
inline constexpr int kBadRecordNumber = 63;  // a record that cannot be what it stands for
inline constexpr int kFileRefused = 80;  // a file the door does not take for what it holds (a league file): its problem says why
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathAccess = 75;  // any other failure of a file
}  // namespace error

// Bits of the modem status register.
namespace modem {
inline constexpr std::uint8_t kTrailingEdgeRing = 0x04;
inline constexpr std::uint8_t kClearToSend = 0x10;
inline constexpr std::uint8_t kDataSetReady = 0x20;
inline constexpr std::uint8_t kRing = 0x40;
inline constexpr std::uint8_t kCarrierDetect = 0x80;
inline constexpr std::uint8_t kReadyMask = 0x74;  // any of these: the modem takes data
// Bit of the modem control register.
inline constexpr std::uint8_t kDataTerminalReady = 0x01;
}  // namespace modem

// COM1 or COM2, opened once per remote visit.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Opens the port named by an open text such as "COM1:2400,E,7,1,CS,DS,CD". Besides
    // COM1 and COM2 the port may be STDIO (the door's own standard input and output) or
    // HANDLEn (descriptor n, left open by the BBS): lines the BBS hands over.
    virtual int Open(const std::string& openText) = 0;
    // True when a byte from the caller can be read at once.
    virtual bool CharWaiting() = 0;
    // Reads one byte; only called after CharWaiting said yes.
    virtual int ReadChar(unsigned char& byte) = 0;
    // Sends bytes as they are. They may be gathered and go out together (at Push, at the
    // platform's next wait, or once a few KiB have gathered), in order. What the caller's
    // line cannot take at once (a caller whose program stopped reading, a full socket) is
    // kept in order for Flush, never waited for.
    virtual int Write(std::string_view bytes) = 0;
    // Sends what was gathered now, as far as the line takes it without waiting.
    virtual int Push() { return 0; }
    // How many bytes of earlier writes the line would not take when they were sent, and
    // still wait for the caller to take them.
    virtual std::size_t Unsent() const { return 0; }
    // Waits at most the milliseconds for the line to take more of them.
    virtual int Flush(int milliseconds) {
        (void)milliseconds;
        return 0;
    }
    // The caller's screen as the line knows it: a tty's or pty's window size, which BBS
    // software that runs its doors on a pty sets to the caller's. False where the line
    // has none (a socket, a pipe, a window of nought).
    virtual bool WindowSize(int& columns, int& rows) {
        (void)columns;
        (void)rows;
        return false;
    }
    virtual std::uint8_t ModemStatus() = 0;
    virtual std::uint8_t ModemControl() = 0;
    virtual void SetModemControl(std::uint8_t value) = 0;
    // Closes the port; data terminal ready stays as it was.
    virtual void Close() = 0;
};

// An open file of fixed-length records, reached by byte offset.
class RecordFile {
public:
    virtual ~RecordFile() = default;
    virtual std::int64_t Size() = 0;
    // Reads up to count bytes at offset; fewer at the end of the file.
    virtual int ReadAt(std::int64_t offset, std::size_t count, std::string& bytes) = 0;
    virtual int WriteAt(std::int64_t offset, std::string_view bytes) = 0;
    // Cuts the file to size bytes, still under the lock: emptying a shared file this way
    // cannot lose what another copy of the door writes next, as deleting it could.
    virtual int Truncate(std::int64_t size) {
        (void)size;
        return error::kPathAccess;
    }
};

// The most that Files::Read takes whole: a scoreboard, the champion, a table shown. Files
// that may be larger are read with a bound of their kind (ReadAtMost) or as records.
inline constexpr std::size_t kLargestWholeRead = 1024 * 1024;

// Files by name; a name without a path is in the current directory. Names are found
// without regard to letter case. Every call opens, works and closes again.
// A name here is the sysop's path (the configuration, a drop file, a scoreboard): it goes
// where its links point, and a file replaced through a link is replaced at its target;
// but a link that another user made (not root, not the user the door runs as) is never
// followed, in any part of any path.
// The files the door keeps in its own folder are reached through Kept() instead.
class Files {
public:
    virtual ~Files() = default;
    // The same calls for the files the door keeps in its own folder (the player file and
    // its archives, the champion, the logs, the league's state): a link is refused as a FIFO is.
    virtual Files& Kept() = 0;
    // The same calls with names taken exactly as written: for another program's folders
    // (binkd's outbound and inbound), where a name's letter case is its own and a search of
    // the folder for each name would cost a listing per call. Replace there sweeps no
    // unfinished copies: the caller, who lists the folder once, does.
    virtual Files& AsWritten() { return *this; }
    // A folder another program keeps that the configuration names (binkd's outbound, a
    // zone's outbound beside it, an inbound, a member's box): through AsWritten(), no link
    // below it is ever followed, whoever made it; the folder itself is reached as a sysop's
    // path is (through root's links and the running user's only).
    virtual void Confine(const std::string& folder) { (void)folder; }
    // Why the latest call failed, in the machine's words ("No space left on device");
    // empty after a call that did not fail, or failed for a reason of the door's own.
    virtual std::string LastFailureReason() const { return {}; }
    // The whole content of a file of at most kLargestWholeRead bytes; kFileNotFound when
    // there is none, kPathAccess (with the bound in LastFailureReason) for a larger one,
    // of which nothing is read.
    virtual int Read(const std::string& name, std::string& bytes) = 0;
    // Creates the file or replaces its content.
    virtual int Write(const std::string& name, std::string_view bytes) = 0;
    // Adds bytes at the end, creating the file when missing; all of them or, when the
    // write fails part way (a full disk), none: the file is cut back to where it ended.
    virtual int Append(const std::string& name, std::string_view bytes) = 0;
    // Replaces the file whole: a reader, or a kill in the middle, finds the old bytes or
    // the new ones. In a folder the door may not write in, a file it may write is written
    // in place, and inPlace says so.
    virtual int Replace(const std::string& name, std::string_view bytes, bool& inPlace) = 0;
    // What the name is when it is there but is no regular file ("a FIFO", "a directory",
    // and through Kept() "a symbolic link"), or empty. Every call above refuses such a one
    // at once.
    virtual std::string KindOf(const std::string& name) = 0;
    // How long ago the file's bytes were last written, in seconds of the machine's own
    // clock (negative for a file stamped later than now); kFileNotFound when there is none.
    virtual int Age(const std::string& name, double& seconds) {
        (void)name;
        seconds = 0;
        return error::kPathAccess;
    }
    // kFileNotFound when there is no such file. A sysop's link stays and its target goes.
    virtual int Delete(const std::string& name) = 0;
    // At most limit + 1 bytes of a file, so that a caller can tell one larger than it will
    // take without reading it all: for files that come from the network.
    virtual int ReadAtMost(const std::string& name, std::size_t limit, std::string& bytes) = 0;
    // Creates the file with the bytes only when there is none (kFileAlreadyExists): a
    // flag that other programs test and make the same way.
    virtual int CreateNew(const std::string& name, std::string_view bytes) = 0;
    // What a file written in parts is handed: each call adds the bytes at the end.
    using PartWriter = std::function<int(std::string_view bytes)>;
    // Creates the file only when there is none (kFileAlreadyExists) from what fill writes: it appears whole once fill returns 0, and never in part, nor over another file;
    // it is on the disk, name and all, when the call returns.
    virtual int CreateNewWhole(const std::string& name, const std::function<int(const PartWriter& write)>& fill) = 0;
    // The same, the new file a copy of every byte of an open record file: the machine
    // copies them where it can, without passing them through the door.
    virtual int CreateNewCopy(const std::string& name, RecordFile& from) = 0;
    // The names in a folder, in no order, without "." and "..".
    virtual int List(const std::string& folder, std::vector<std::string>& names) = 0;
    // Gives a file another name in the same file system, only while no file has that name
    // (kFileAlreadyExists): no file is ever put over another.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // Makes the folder when there is none.
    virtual int MakeFolder(const std::string& name) = 0;
    // Opens a record file (created empty when missing) under a lock shared with other
    // copies of the door, exclusive or shared, runs work on it and closes it again.
    // Returns the open's failure, or else what work returned.
    virtual int WithRecords(const std::string& name, bool exclusive,
                            const std::function<int(RecordFile&)>& work) = 0;
    // Opens an existing record file for reading only, under a shared lock, runs work on it
    // and closes it again: a user who may only read the file can read it. kFileNotFound
    // when there is none.
    virtual int ReadRecords(const std::string& name, const std::function<int(RecordFile&)>& work) {
        return WithRecords(name, false, work);
    }
    // Runs work under the exclusive lock of the file at name (made empty when missing), a
    // lock any user who may read the file can take.
    virtual int WithLock(const std::string& name, const std::function<int()>& work) {
        return WithRecords(name, true, [&](RecordFile&) { return work(); });
    }
    // What every call above does while another program holds the lock it needs: the wait
    // is called between the tries (attempt 0, 1, 2 ... of one lock), sleeps a little and
    // returns 0 to try again, or a failure that the call gives up with. Without one (the
    // league's commands) a call waits for its lock as long as it takes. Every view shares it.
    using LockWait = std::function<int(const std::string& name, int attempt)>;
    virtual void SetLockWait(LockWait wait) { (void)wait; }
    // Claims the key in the lock file (created empty when missing) for as long as claim
    // lives: a lock of one byte at the key's offset, which the kernel lets go when the
    // process ends, however it ends. kFileAlreadyExists when another holder has it.
    class Claim {
    public:
        virtual ~Claim() = default;
    };
    virtual int ClaimKey(const std::string& name, std::uint64_t key, std::unique_ptr<Claim>& claim) {
        (void)name, (void)key, (void)claim;
        return error::kPathAccess;
    }
    // Hands what the door made at name (a file or a folder) to the user who owns folder,
    // for another program that runs as that user (binkd): the file takes folder's group
    // and group read and write (and search, for a folder); run as root, folder's owner as
    // well. What the machine does not allow is left as it was: FolderOwnerCanTake says
    // whether it is enough. Fails only when the name is not there.
    virtual int ShareWithFolder(const std::string& name, const std::string& folder) {
        (void)name, (void)folder;
        return 0;
    }
    // Whether the owner of folder can read what is at name and delete it from the folder
    // it lies in.
    virtual bool FolderOwnerCanTake(const std::string& name, const std::string& folder) {
        (void)name, (void)folder;
        return true;
    }
};

// The local date and time.
struct LocalTime {
    int year = 1991, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    double fraction = 0;         // of the current second
    int utcOffsetSeconds = 0;    // local time less UTC
    std::int64_t dayNumber = 0;  // days since an arbitrary epoch; grows by one at midnight
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Now() = 0;
    // Seconds on a clock that only moves on, at the pace of real time, whatever the time of
    // day does (summer time, the sysop setting the clock): what pauses are measured on.
    virtual double Steady();
};

std::string TimeText(const LocalTime& time);  // hh:mm:ss
std::string DateText(const LocalTime& time);  // mm-dd-yyyy
// Days since 1970-01-01 of a date of the Gregorian calendar, and back.
std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
// Seconds since 1970 (UTC) of a local time; at least 1.
std::uint64_t UnixSeconds(const LocalTime& time);

class Random {
public:
    virtual ~Random() = default;
    virtual void Seed(double seed) = 0;
    // A uniform draw r with 0 <= r < 1.
    virtual float Draw() = 0;
};

// How a run of the door ended, as its exit status.
enum class ExitStatus : int {
    kReturned = 0,      // back to the BBS in order: closing sequence, daily limit
    kRefused = 1,       // a start-up refusal: no argument, configuration or drop file unusable
    kFailure = 2,       // a failure the error handler logged in door.ERR
    kCarrierLost = 3,   // the caller hung up
    kIdle = 4,          // no answer within the idle limit (CRAPS_IDLE, five minutes)
    kTimeUp = 5,        // the caller's time ran out
    kSysopKick = 6,     // the sysop sent the caller back with F10
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Console& TheConsole() = 0;
    virtual SerialLine& Line() = 0;
    virtual Files& TheFiles() = 0;
    virtual Clock& TheClock() = 0;
    virtual Random& TheRandom() = 0;

    // What a wait watches on the caller's line besides the local keys: nothing, the
    // hang-up alone (a pause, which leaves the caller's keys for later), or the caller's
    // bytes and the hang-up.
    enum class LineWatch { kNothing, kHangUp, kInput };
    // Sleeps until a local key may be waiting, the line has what the watch names, or the
    // milliseconds have passed (a negative number: no limit). What was written to the
    // line goes out first. The one place the door waits.
    virtual void Wait(int milliseconds, LineWatch watch) = 0;
    // A wait for a local key and, when watchLine, a byte from the line or its hang-up.
    void WaitForInput(int milliseconds, bool watchLine) {
        Wait(milliseconds, watchLine ? LineWatch::kInput : LineWatch::kNothing);
    }
    // Runs the sysop's interactive shell on the local console and returns when it ends.
    virtual void RunShell() = 0;
    // A line for the sysop on standard error, shown after the terminal is restored.
    virtual void Warn(std::string_view text) = 0;
    // A setting from the door's environment (the BBS's command sets them); empty when unset.
    virtual std::string Setting(const std::string& name) = 0;
    // Whether the descriptor is open in this process and is a socket: a caller's line that
    // the BBS left open for the door.
    virtual bool IsOpenSocket(int descriptor) = 0;
    // The caller may reach the door's standard input even when the line is elsewhere (BBS
    // software that relays the caller there too): from now on no local key is read there.
    virtual void KeepKeysOffStandardInput() = 0;
    // The visit is on its way out and saves what it must: from now on no signal ends the
    // run in the middle of that; it ends when the door ends it.
    virtual void HoldEnding() {}
    // Ends the run with the status. Never returns.
    [[noreturn]] void EndProgram(ExitStatus status) {
        End(status);
        std::abort();
    }
    // Runs once as the run ends, whichever way it ends (the door's own exits, a signal),
    // before the sysop's terminal is given back: the door's record of how the visit ended.
    void SetEndingHook(std::function<void(int status)> hook) { endingHook_ = std::move(hook); }

protected:
    void RunEndingHook(int status) {
        if (std::function<void(int)> hook = std::exchange(endingHook_, nullptr)) hook(status);
    }
    // Ends the run: exits the process, or unwinds to the test that ran the visit.
    virtual void End(ExitStatus status) = 0;

private:
    std::function<void(int)> endingHook_;
};

}  // namespace craps
