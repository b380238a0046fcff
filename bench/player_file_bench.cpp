// The player file grows by a record for every player of the month; the lookup at the
// start of a visit and the top five at its end read all of it. Each is timed beside a
// plain sequential read of the same file, the least any scan of it can cost.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/benches.h"
#include "bench/measure.h"
#include "bench/player_files.h"
#include "common/door.h"
#include "common/numbers.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "platform/fake/fake_platform.h"

namespace craps::bench {

namespace {

// The fake clock's first day: no record is from another month, so nothing hands over.
constexpr const char* kToday = "03-15-1991";

// One open, read() in 64 KiB blocks to the end, close: the yardstick.
std::int64_t PlainRead(const std::string& path) {
    // Any length short of the whole file, whether from a read error or an early end, shows up only
    // as a smaller total; the caller compares it with the size it expects.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // -1 can't equal the size of a file of records, so a file that won't open fails the caller's
    // check as well.
    if (fd < 0) return -1;
    // Static, so the 64 KiB stay off the stack; two threads could not share this function.
    static char block[64 * 1024];
    std::int64_t total = 0;
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) total += got;
    ::close(fd);
    return total;
}

// What one child reported. door stays empty for the case "read", which has no door half; peakKiB
// is -1 until a peak line comes; when failure is not empty the other fields are not to be used.
struct CaseResult {
    std::vector<double> door, plain;
    long peakKiB = -1;
    std::string failure;
};

// Runs one case in a new process by executing self again, and reads its figures back through a
// pipe. A process's peak memory never goes down, so a case run in this process would show the peak
// of whatever ran before it.
CaseResult RunChild(const std::string& self, const std::string& kind, const std::string& directory, long records,
                    int repeats) {
    CaseResult result;
    int output[2];
    if (::pipe(output) != 0) {
        result.failure = "pipe";
        return result;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        std::string count = std::to_string(records), times = std::to_string(repeats);
        ::execl(self.c_str(), self.c_str(), "--player-file-case", kind.c_str(), directory.c_str(), count.c_str(),
                times.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    // Read to the end before waiting: a child with more output than the pipe holds would block in
    // its write while the parent blocked in waitpid. The end comes only because the parent has
    // closed its own copy of the write end.
    std::string text;
    char block[4096];
    for (ssize_t got; (got = ::read(output[0], block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::istringstream lines(text);
    // Each line is a word and its value, such as "door 0.001234000"; unknown words are skipped.
    for (std::string word; lines >> word;) {
        if (word == "door" || word == "plain") {
            double seconds = 0;
            lines >> seconds;
            (word == "door" ? result.door : result.plain).push_back(seconds);
        } else if (word == "peak") {
            lines >> result.peakKiB;
        } else if (word == "failed") {
            // The reason is several words long, so the rest of the line is taken whole.
            std::getline(lines, result.failure);
        }
    }
    // A child that crashed or never got to run prints no reason, so one is made here from the raw
    // wait status. An exit code sits in its high byte: a failed exec, code 127, reads as 32512. A
    // reason the child gave itself is kept.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        if (result.failure.empty()) result.failure = "child ended with status " + std::to_string(status);
    return result;
}

}  // namespace

// The child's half of RunChild: prints the lines that function parses, and returns 0, or 1 after a
// "failed" line. The player file must already be in the directory with exactly that many records.
int RunPlayerFileCase(const std::string& kind, const std::string& directory, long records, int repeats) {
    FakePlatform platform(directory);
    Door door(platform);
    door.session.isLocal = true;
    door.session.ansiScoreboardFile = "SCORES.ANS";
    door.session.plainScoreboardFile = "SCORES.TXT";
    std::string path = directory + "/" + kPlayerFile;
    std::string lastName = PlayerKey(PlayerName(records));

    // Looks up the player of the last record, so that a scan from the front has to pass all the
    // others. The door's fields are set anew for each run, and the record number is checked as
    // well as the name.
    auto find = [&] {
        door.session.callerName = PlayerName(records);
        door.playerFileEmpty = false;
        FindOrCreatePlayer(door);
        return door.play.recordNumber == records && door.player.name == lastName;
    };
    // "Computer" still in first place is taken to mean that no player from the file reached the
    // top five.
    auto close = [&] {
        TopFive top = ReadTopFive(door);
        WriteScoreboardFiles(door, top);
        return top.name[0] != "Computer";
    };
    auto plain = [&] { return PlainRead(path) == static_cast<std::int64_t>(records * kRecordLength); };

    try {
        // Once each before timing: the file in the page cache, the code paged in.
        if (!plain()) throw std::runtime_error("the plain read came short");
        if (kind == "find" && !find()) throw std::runtime_error("the lookup did not find the last record");
        if (kind == "close" && !close()) throw std::runtime_error("the top five stayed empty");
        // Results are not looked at here, since the pass above has checked them. Plain and door
        // runs alternate so that a slow spell of the machine falls on both.
        for (int repeat = 0; repeat < repeats; ++repeat) {
            double start = Now();
            plain();
            // The difference is worked out before printf starts, so the printing is not in the
            // figure.
            std::printf("plain %.9f\n", Now() - start);
            if (kind == "read") continue;
            start = Now();
            if (kind == "find") find();
            else close();
            std::printf("door %.9f\n", Now() - start);
        }
    } catch (const VisitEnded& ended) {
        std::printf("failed the door ended the visit (%d)\n", static_cast<int>(ended.status));
        return 1;
    } catch (const std::exception& failure) {
        std::printf("failed %s\n", failure.what());
        return 1;
    }
    // The runs must leave the file as long as they found it, or they did not all read the same
    // thing. A file that can't be opened gives -1 and fails here too.
    auto size = std::ifstream(path, std::ios::binary | std::ios::ate).tellg();
    if (size != static_cast<std::streamoff>(records * kRecordLength)) {
        std::printf("failed the player file changed size\n");
        return 1;
    }
    std::printf("peak %ld\n", PeakResidentKiB());
    return 0;
}

// Returns the number of failed cases; a failure is printed in its row and the remaining cases
// still run.
int RunPlayerFileBench(const std::string& self) {
    struct Size {
        long records;
        int repeats;
    };
    // Odd counts, so that there is one middle run: the 151st of 301 in order.
    const Size sizes[] = {{1000, 301}, {100000, 31}, {1000000, 11}};
    const struct {
        const char* kind;
        const char* title;
    } cases[] = {{"read", "plain sequential read"},
                 {"find", "FindOrCreatePlayer, name in the last record"},
                 {"close", "top five + WriteScoreboardFiles"}};

    std::printf("Player file: median (interquartile range) of repeated runs; ratio = door / plain read,\n"
                "both timed alternately in the same process; peak = VmHWM of that process.\n\n");
    std::printf("%-10s %-45s %-26s %-26s %6s %10s\n", "records", "case", "door", "plain read", "ratio", "peak");
    int failures = 0;
    for (const Size& size : sizes) {
        ScratchDir dir("craps-bench-players");
        // Written once for each size and read by all three cases.
        WritePlayerFile(dir.Path() + "/" + kPlayerFile, size.records, kToday, 1);
        for (const auto& which : cases) {
            CaseResult result = RunChild(self, which.kind, dir.Path(), size.records, size.repeats);
            if (!result.failure.empty()) {
                std::printf("%-10s %-45s FAILED: %s\n", Thousands(size.records).c_str(), which.title,
                            result.failure.c_str());
                ++failures;
                continue;
            }
            Summary plain = Summarise(result.plain);
            bool alone = result.door.empty();
            // Without door times the plain summary stands in, which keeps the division below
            // defined; its ratio of 1.00 is printed as "-".
            Summary door = alone ? plain : Summarise(result.door);
            char ratio[16];
            std::snprintf(ratio, sizeof ratio, "%.2f", door.median / plain.median);
            std::printf("%-10s %-45s %-26s %-26s %6s %10s\n", Thousands(size.records).c_str(), which.title,
                        alone ? "-" : TimeText(door).c_str(), TimeText(plain).c_str(), alone ? "-" : ratio,
                        MiB(result.peakKiB).c_str());
            std::fflush(stdout);
        }
    }
    std::printf("Target: at 1 000 000 records each ratio at most 2, peak under 16 MiB and no larger than\n"
                "at 1 000.\n\n");
    return failures;
}

}  // namespace craps::bench
