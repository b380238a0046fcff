#pragma once

// The figures the door is measured against, each as a ratio to its anchor measured in the
// same run: recorded by the part that measures it, printed together at the end, each with
// its goal and "met" or how far it is.

#include <string>

namespace craps::bench {

enum class Limit {
    kMerge500,
    kMerge5000,
    kMergeMemory,
    kConsoleWakeUps,
    kConsoleWrites,
    kEchoStdio,
    kEchoCom1,
    kEchoConsole,
    kFirstByte,
    kFirstByteCalls,
    kWeb,
    kSendTied,
    kNodesCpu,
    kNodesAlone,
    kHandOver,
    kCount
};

// The figure measured: ratio against the anchor (what the goal is for), and the words
// that give it (times, counts). A ratio below 0 says the figure could not be had, and
// the words say why.
void Record(Limit limit, double ratio, const std::string& words);
// Adds to what was recorded (for a figure of several sizes, as "64 / 256 nodes"); the
// worst ratio is the one judged.
void RecordMore(Limit limit, double ratio, const std::string& words);

// Every row: the figure, its anchor, the goal, and "met" or the ratio; a row whose part
// did not run says which part measures it.
void PrintLimits();

}  // namespace craps::bench
