#pragma once

#include <string>

namespace craps::bench {

// The player file's scans beside a plain read of the same file; each case in a child
// process of its own, so that its peak memory is its own.
int RunPlayerFileBench(const std::string& self);
// One case in the child: kind is read, find or close.
int RunPlayerFileCase(const std::string& kind, const std::string& directory, long records, int repeats);

// The built door's CPU and wake-ups while it waits at a prompt, local and remote.
int RunIdleBench();
// Wake-ups and CPU per bet of a scripted visit, beside a sleeping process.
int RunBetWakeUpsBench();
// Start to the caller's first byte, beside a bare exec+write program.
int RunStartBench();
// Write calls and bytes a call, screen by screen (strace).
int RunWriteCallsBench();
// System calls per echoed key, beside the plain echo (strace).
int RunEchoCallsBench();
// The system calls of the program from its exec to the first byte on the caller's line
// (strace); -1 when they could not be counted.
long CallsToFirstByte(const struct Launch& launch, class CallerLine& caller);
// `craps web` over a large player file and its archives, beside a read of the same files.
int RunWebBench();
// Many nodes started at once, each one's time from its start to the menu.
int RunNodesBench();
// Peak RSS of a whole visit with a large player file.
int RunVisitMemoryBench();
// The month's hand-over's time and peak RSS, beside cp of the file.
int RunHandOverBench();
// The title-to-menu wait of many nodes starting at once, beside one alone.
int RunMenuWaitBench();
// The caller's echo over a pty, the door beside a plain echo program.
int RunEchoBench();
// The share of bets won over a million, beside the odds of the rules.
int RunWinRateBench();
// The league's send and merge over a large player file, beside the door's own scan of it,
// and merge at a hub of many members, beside a cat of their files.
int RunLeagueBench();
// In the child: the door's top five of the player file in the folder.
int RunTopFiveCase(const std::string& directory);

}  // namespace craps::bench
