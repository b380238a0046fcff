#include "bench/limits.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace craps::bench {

namespace {

struct Row {
    const char* figure;
    const char* anchor;
    double goal;  // the ratio it may reach
    const char* part;
};

// In the order of the table they come from.
constexpr std::array<Row, static_cast<std::size_t>(Limit::kCount)> kRows = {{
    {"league merge, 500 members", "cat of the same standings", 2, "league"},
    {"league merge, 5 000 members", "cat of the same standings", 2, "league"},
    {"league merge's peak memory, 5 000 / 500 members", "the same at 500 members", 1.1, "league"},
    {"wake-ups per bet, sysop's console drawn", "the fewest a bet needs", 2, "wakeups"},
    {"console write calls per screen update", "one write an update", 1, "writes"},
    {"key to echo, caller on standard I/O", "a bare pty echo program", 1.1, "echo"},
    {"key to echo, caller on COM1", "a bare pty echo program", 1.1, "echo"},
    {"key to echo, COM1 and the console drawn", "a bare pty echo program", 1.25, "echo"},
    {"first byte after exec", "exec + one write", 1.25, "start"},
    {"system calls from exec to the first byte", "45 calls", 1, "start"},
    {"craps web, player file and its archives", "a read() loop over its files", 1.5, "web"},
    {"league send, every player tied", "the door's own top-five scan", 1.25, "league"},
    {"nodes starting at once, slowest to the menu", "one start's CPU x nodes / cores", 1.5, "nodes"},
    {"nodes starting at once, slowest to the menu", "one node alone", 0, "nodes"},
    {"the month's hand-over", "cp, then sync", 1.1, "handover"},
}};

struct Figure {
    bool recorded = false;
    double ratio = -1;
    std::string words;
};

std::array<Figure, static_cast<std::size_t>(Limit::kCount)>& Figures() {
    static std::array<Figure, static_cast<std::size_t>(Limit::kCount)> figures;
    return figures;
}

}  // namespace

void Record(Limit limit, double ratio, const std::string& words) {
    Figures()[static_cast<std::size_t>(limit)] = {true, ratio, words};
}

void RecordMore(Limit limit, double ratio, const std::string& words) {
    Figure& figure = Figures()[static_cast<std::size_t>(limit)];
    if (!figure.recorded) return Record(limit, ratio, words);
    figure.ratio = ratio < 0 || figure.ratio < 0 ? -1 : std::max(figure.ratio, ratio);
    figure.words += " / " + words;
}

void PrintLimits() {
    std::printf("The figures against their anchors, measured in this run:\n");
    std::printf("%-48s %-34s %-8s %s\n", "figure", "anchor", "goal", "this run");
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        const Figure& figure = Figures()[i];
        char goal[32] = "-";
        if (row.goal > 0) std::snprintf(goal, sizeof goal, "<= %gx", row.goal);
        std::string verdict;
        if (!figure.recorded) {
            verdict = std::string("not measured (part ") + row.part + ")";
        } else if (figure.ratio < 0) {
            verdict = figure.words;
        } else {
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.2fx", figure.ratio);
            verdict = row.goal <= 0 ? std::string(ratio)
                      : figure.ratio <= row.goal ? std::string("met (") + ratio + ")"
                                                 : std::string(ratio);
            verdict += ": " + figure.words;
        }
        std::printf("%-48s %-34s %-8s %s\n", row.figure, row.anchor, goal, verdict.c_str());
    }
    std::printf("\n");
}

}  // namespace craps::bench
