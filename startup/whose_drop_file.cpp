/*
 * Judges by file ages whether the configured drop file belongs to the present visit.
 * NotWrittenForThisCaller first compares it with the newest drop file of another kind in the same
 * folder, then with a fixed age limit, and returns the refusal's words or an empty string. A file
 * whose age cannot be read counts neither for nor against.
 */
#include "startup/whose_drop_file.h"

#include <vector>

#include "platform/ascii_text.h"

namespace craps {

namespace {

// Whether a file's name is the one BBS software writes the kind under.
bool NamedAs(std::string_view name, std::string_view pattern) {
    // Equal lengths are needed, since each '?' stands for exactly one letter or digit:
    // "DORINFO?.DEF" would match "dorinfo1.def" but not "DORINFO10.DEF".
    if (name.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        bool nodeMark = pattern[i] == '?' && (IsDigit(name[i]) || IsLetter(name[i]));
        if (!nodeMark && UpperCase(name[i]) != UpperCase(pattern[i])) return false;
    }
    return true;
}

// The newest drop file of another kind beside the configured one.
struct Newer {
    std::string name;
    const DropKind* kind = nullptr;
    double age = 0;
};

Newer NewestOtherKind(Files& files, const DropKind& kind, const std::string& path) {
    std::size_t slash = path.rfind('/');
    // A slash at 0 is kept, so "/DOOR.SYS" lists "/" and not an empty name; "bbs/DOOR.SYS" lists
    // "bbs", and a bare name lists ".".
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    Newer newest;
    std::vector<std::string> names;
    if (files.List(folder, names) != error::kNone) return newest;
    for (const std::string& name : names) {
        if (SameLetters(name, leaf)) continue;
        // Kinds are compared by address, so the caller must pass the element of DropKinds()
        // itself; a copy would count as another kind.
        for (const DropKind& other : DropKinds()) {
            // Files of the same kind beside it are other nodes' (DORINFO1.DEF, DORINFO2.DEF).
            if (&other == &kind || !NamedAs(name, other.fileName)) continue;
            double age = 0;
            if (files.Age(prefix + name, age) != error::kNone) continue;
            if (newest.kind == nullptr || age < newest.age) newest = {prefix + name, &other, age};
        }
    }
    return newest;
}

}  // namespace

std::string AgeText(double seconds) {
    auto count = [](double amount, const char* unit) {
        long whole = static_cast<long>(amount);
        return std::to_string(whole) + " " + unit + (whole == 1 ? "" : "s");
    };
    // Each unit starts at two of it and fractions are cut off: 119 seconds stay "119 seconds", 120
    // become "2 minutes", 7199 are "119 minutes". A negative age, from a file time ahead of the
    // clock, reads as 0 seconds.
    if (seconds < 120) return count(seconds < 0 ? 0 : seconds, "second");
    if (seconds < 2 * 3600) return count(seconds / 60, "minute");
    if (seconds < 2 * 86400) return count(seconds / 3600, "hour");
    return count(seconds / 86400, "day");
}

std::string NotWrittenForThisCaller(Door& door, const DropKind& kind, const std::string& path) {
    if (SameLetters(Trimmed(door.platform.Setting(kKeptDropFileSetting)), "on")) return {};
    Files& files = door.files();
    double age = 0;
    if (files.Age(path, age) != error::kNone) return {};
    const std::string kept = " (" + std::string(kKeptDropFileSetting) + "=on takes a kept file for a test by hand)";
    Newer newer = NewestOtherKind(files, kind, path);
    // This comes before the age limit because it can name the likely kind and also catches fresh
    // files: at 400 seconds against 380 the gap of 20 refuses, while 400 against 395 goes on to
    // the limit.
    if (newer.kind != nullptr && newer.age < age - kNewerBySeconds)
        return "is " + AgeText(age) + " old, and " + newer.name + " beside it is " + AgeText(age - newer.age) +
               " newer: the BBS wrote that one for this caller. The door's entry on the BBS likely writes " +
               newer.kind->name + "; set it to write " + kind.name + ", or lines 4 and 5 of the configuration to " +
               newer.name + " and " + newer.kind->name + kept;
    if (age > kFreshDropFileSeconds)
        return "is " + AgeText(age) + " old, more than " + AgeText(kFreshDropFileSeconds) +
               " at the start of the visit: the BBS did not write it for this caller. The door's entry on the BBS "
               "likely writes another kind of drop file than " + kind.name + ", or none" + kept;
    return {};
}

}  // namespace craps
