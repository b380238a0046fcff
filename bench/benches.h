#pragma once

#include <string>

namespace craps::bench {

// The player file's scans beside a plain read of the same file; each case in a child
// process of its own, so that its peak memory is its own.
int RunPlayerFileBench(const std::string& self);
// One case in the child: kind is read, find or close.
int RunPlayerFileCase(const std::string& kind, const std::string& directory, long records, int repeats);

// The built door's CPU while it waits at a prompt, local and remote.
int RunIdleBench();
// The caller's echo over a pty, the door beside a plain echo program.
int RunEchoBench();
// The share of bets won over a million, beside the odds of the rules.
int RunWinRateBench();

}  // namespace craps::bench
