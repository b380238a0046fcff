// The built door refusing to start, as a BBS sees it: no terminal, one line on standard
// error, the exit status, and no file created but the error log where one is due.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::TempDir;

// Names only, without paths and without descending into subfolders; a set, so two listings compare
// equal whatever order the directory yields.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// The built door, started as a BBS starts it: no terminal, in the folder of its data files.
struct BinaryRun {
    // Stays -1 when the fork failed or a signal ended the door, so a crash can't match an expected
    // exit status.
    int status = -1;
    std::string err;
    std::string out;
};

// Forks, points the child's three standard descriptors at /dev/null and two files, then waits and
// reads the files back. They lie in a TempDir of their own, so they never show up in the listing
// of the door's folder. With files instead of pipes, the child can't block on a full pipe while
// the parent sits in waitpid.
BinaryRun RunBinary(const std::string& folder, const std::vector<std::string>& arguments) {
    TempDir outputs;
    std::string outPath = outputs.File("stdout"), errPath = outputs.File("stderr");
    pid_t child = ::fork();
    if (child == 0) {
        // 120, 121 and 122 mark a failed chdir, open or exec, apart from the 1 and 2 the tests
        // expect of the door. _exit keeps the forked copy from running the test program's exit
        // handlers.
        if (::chdir(folder.c_str()) != 0) ::_exit(120);
        int in = ::open("/dev/null", O_RDONLY);
        // Opened after the chdir, so a relative outPath would land in the door's folder.
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) ::_exit(121);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::setsid();  // no controlling terminal either
        // execv wants the program's name first and a null pointer last.
        std::vector<char*> argv{const_cast<char*>(CRAPS_BINARY)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(CRAPS_BINARY, argv.data());
        ::_exit(122);
    }
    BinaryRun run;
    int raw = 0;
    if (child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = outputs.Read("stdout");
    run.err = outputs.Read("stderr");
    return run;
}

TEST(StartRefusal, TheBuiltDoorWritesItsLineAndTouchesNoFileButTheVisitLog) {
    const std::string good = "The Pit\r\nJane\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\nS.TXT\r\nS.ANS\r\n1\r\nNO\r\n";
    // Differs from good in the fifth line only, the door type.
    const std::string badType = "The Pit\r\nJane\r\nSysop\r\nDOOR.SYS\r\nSPITFIRE\r\nS.TXT\r\nS.ANS\r\n1\r\nNO\r\n";
    const std::string doorSys = "COM1:\r\n2400\r\n8\r\n";
    // Where both the drop file and the type are bad, the expected line shows that the drop file is
    // reported first.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> files;
        const char* line;
    } cases[] = {
        // (No argument at all writes its one line and no log: binary_test.cpp shows it.)
        {"no configuration file", {"door.cfg"}, {}, "Invalid Configuration File!"},
        {"empty configuration file", {"door.cfg"}, {{"door.cfg", ""}}, "Invalid Configuration File!"},
        {"no drop file", {"door.cfg"}, {{"door.cfg", good}}, "Door Info File Not Found"},
        {"empty drop file", {"door.cfg"}, {{"door.cfg", good}, {"DOOR.SYS", ""}}, "Door Info File Not Found"},
        {"no drop file and a bad type", {"door.cfg"}, {{"door.cfg", badType}}, "Door Info File Not Found"},
        {"bad door type", {"door.cfg"}, {{"door.cfg", badType}, {"DOOR.SYS", doorSys}}, "Invalid Door Type!"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        for (const auto& [name, bytes] : c.files) folder.Write(name, bytes);
        // Taken after the case's files are written and before the run, so the later comparison
        // catches both an extra file and a missing one.
        auto before = FilesIn(folder.Path());
        BinaryRun run = RunBinary(folder.Path(), c.arguments);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err, std::string(c.line) + "\nThe door refused to start: exit status 1\n") << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        before.insert("CRAPS.LOG");
        EXPECT_EQ(FilesIn(folder.Path()), before) << c.what;
    }
}

TEST(StartRefusal, TheBuiltDoorLogsAShortConfigurationFile) {
    TempDir folder;
    folder.Write("door.cfg", "The Pit\nJane\nSysop\nDOOR.SYS\n");
    BinaryRun run = RunBinary(folder.Path(), {"door.cfg"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "configuration file door.cfg ends before line 5 (it needs 9 lines)\n"
                       "The visit ended on a failure, logged in door.ERR: exit status 2\n");
    EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"door.cfg", "door.ERR", "CRAPS.LOG"}));
    // The 26 characters up to the blank after 62, plus CR and LF, make 28; the rest of the log
    // isn't compared.
    EXPECT_EQ(folder.Read("door.ERR").substr(0, 28), "VORMISTADE CRAPS ERROR 62 \r\n");
}

}  // namespace
}  // namespace craps
