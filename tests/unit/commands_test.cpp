// The runner of the door's commands without a visit: the words, -q, the league's
// configuration, the lock, the line and the status, alike for every row of the table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "commands/door_commands.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/linux_files.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::TempDir;

// A command the door does not ship, added as any new one is: its words, its work, a row.
// `craps tally WORD...` says how many words it was given, and fails on "fail", notes on
// "note"; while it works it looks whether its lock is held.
bool lockHeldWhileWorking = false;
std::string workedIn;

bool TakesTallyWords(const std::vector<std::string>& words) { return !words.empty(); }

CommandRun RunTally(CommandContext& context) {
    int fd = ::open((workedIn + "/TALLY.LCK").c_str(), O_RDWR);
    // Held for itself alone: not even a shared lock is had beside it.
    lockHeldWhileWorking = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    const std::string& first = context.words[0];
    std::string line = std::to_string(context.words.size()) + " words" +
                       (context.league ? " in the league " + context.league->league : "");
    if (first == "fail") return {CommandStatus::kFailure, line, false};
    return {CommandStatus::kDone, line, first == "note"};
}

std::vector<CommandRow> TableWithTally(LeagueUse league, const char* lock = "TALLY.LCK") {
    std::vector<CommandRow> table(DoorCommands().begin(), DoorCommands().end());
    table.push_back({"tally", "usage: craps tally [-q] WORD...", TakesTallyWords, league, lock, false, RunTally});
    return table;
}

struct Folder {
    TempDir dir;
    LinuxFiles files{dir.Path()};
    FakeClock clock;

    Folder() { workedIn = dir.Path(); }
    CommandOutput Run(const std::vector<CommandRow>& table, const std::vector<std::string>& arguments,
                      const CommandSettings& settings = {}) {
        lockHeldWhileWorking = false;
        std::optional<CommandOutput> output = RunCommandLine(table, arguments, files, clock, settings);
        EXPECT_TRUE(output) << arguments[0];
        return output.value_or(CommandOutput{});
    }
};

constexpr const char* kLeague =
    "league Test League\nbbs North\naddress 21:1/101\nhub 21:1/100\noutbound /tmp/out\ninbound /tmp/in\n";

TEST(Commands, ANewCommandIsOneRowAndTheRunnerDoesTheRest) {
    const struct {
        std::vector<std::string> arguments;
        const char* leagueFile;  // league.cfg, when there is one
        LeagueUse use;
        int status;
        std::string text;
        bool toStandardError;
        bool worked;
    } cases[] = {
        {{"tally", "a", "b"}, nullptr, LeagueUse::kNotRead, 0, "craps tally: 2 words\n", false, true},
        // -q and --quiet anywhere, taken out of the words: nothing said when all went well,
        {{"tally", "-q", "a", "--quiet"}, nullptr, LeagueUse::kNotRead, 0, "", false, true},
        // and the line when it is worth telling.
        {{"tally", "note", "-q"}, nullptr, LeagueUse::kNotRead, 0, "craps tally: 1 words\n", false, true},
        {{"tally", "-q", "fail"}, nullptr, LeagueUse::kNotRead, 2, "craps tally: 1 words\n", true, true},
        {{"tally", "-q"}, nullptr, LeagueUse::kNotRead, 1, "craps tally: usage: craps tally [-q] WORD...\n", true, false},
        // The league's configuration, read before the lock is taken.
        {{"tally", "a"}, kLeague, LeagueUse::kNeeded, 0, "craps tally: 1 words in the league Test League\n", false, true},
        {{"tally", "a"}, nullptr, LeagueUse::kNeeded, 1, "craps tally: no league: there is no league.cfg\n", true, false},
        {{"tally", "a"}, nullptr, LeagueUse::kUsableIfThere, 0, "craps tally: 1 words\n", false, true},
        {{"tally", "a"}, "league Test\n", LeagueUse::kUsableIfThere, 1, "craps tally: league.cfg has no bbs line\n", true,
         false},
        {{"tally", "a"}, "league Test\n", LeagueUse::kNotRead, 0, "craps tally: 1 words\n", false, true},
    };
    for (const auto& c : cases) {
        Folder folder;
        if (c.leagueFile) folder.dir.Write("league.cfg", c.leagueFile);
        std::string named = c.arguments[0] + " " + (c.arguments.size() > 1 ? c.arguments[1] : "");
        CommandOutput output = folder.Run(TableWithTally(c.use), c.arguments);
        EXPECT_EQ(output.status, c.status) << named;
        EXPECT_EQ(output.text, c.text) << named;
        EXPECT_EQ(output.toStandardError, c.toStandardError) << named;
        EXPECT_EQ(lockHeldWhileWorking, c.worked) << named;
        // A refusal takes no lock, and so leaves no lock file behind.
        EXPECT_EQ(folder.dir.Exists("TALLY.LCK"), c.worked) << named;
    }
    // Any other first word is no command: the visit's.
    Folder folder;
    EXPECT_FALSE(RunCommandLine(TableWithTally(LeagueUse::kNotRead), {"door.cfg"}, folder.files, folder.clock, {}));
    EXPECT_FALSE(RunCommandLine(TableWithTally(LeagueUse::kNotRead), {"-q", "tally"}, folder.files, folder.clock, {}));
}

// A lock that cannot be taken is the run's failure, and the work is not done.
TEST(Commands, ALockThatCannotBeTakenFailsTheRun) {
    Folder folder;
    ASSERT_EQ(::mkdir(folder.dir.File("TALLY.LCK").c_str(), 0755), 0);
    CommandOutput output = folder.Run(TableWithTally(LeagueUse::kNotRead), {"tally", "-q", "a"});
    EXPECT_EQ(output.status, 2);
    EXPECT_TRUE(output.toStandardError);
    EXPECT_EQ(output.text.rfind("craps tally: taking the lock TALLY.LCK failed (error ", 0), 0u) << output.text;
    EXPECT_FALSE(lockHeldWhileWorking);
}

// The door's own commands refuse words they do not take with their usage, before anything
// is read or taken.
TEST(Commands, TheDoorsCommandsRefuseWordsTheyDoNotTake) {
    const std::string league = "usage: craps league [-q] send|merge|receive|status | forget ADDRESS";
    const std::string web = "usage: craps web [-q] FOLDER";
    const struct {
        std::vector<std::string> arguments;
        std::string text;
    } cases[] = {
        {{"league"}, "craps league : " + league},
        {{"league", "-q"}, "craps league : " + league},
        {{"league", "sned"}, "craps league sned: " + league},
        {{"league", "send", "21:1/100"}, "craps league send: " + league},
        {{"league", "forget"}, "craps league forget: " + league},
        {{"league", "forget", ""}, "craps league forget: " + league},
        {{"league", "forget", "21:1/101", "x"}, "craps league forget: " + league},
        {{"web"}, "craps web: " + web},
        {{"web", "--quiet"}, "craps web: " + web},
        {{"web", ""}, "craps web: " + web},
        {{"web", "a", "b"}, "craps web: " + web},
    };
    for (const auto& c : cases) {
        Folder folder;
        folder.dir.Write("league.cfg", "league Test\n");  // unusable: the usage comes first
        CommandOutput output = folder.Run({DoorCommands().begin(), DoorCommands().end()}, c.arguments);
        EXPECT_EQ(output.status, 1) << c.text;
        EXPECT_EQ(output.text, c.text + "\n");
        EXPECT_TRUE(output.toStandardError) << c.text;
        for (const char* lock : {"LEAGUE.LCK", "WEB.LCK"}) EXPECT_FALSE(folder.dir.Exists(lock)) << c.text;
    }
}

}  // namespace
}  // namespace craps
