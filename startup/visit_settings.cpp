/*
 * Turns two environment settings into checked values. ReadVisitSettings parses plain strings and
 * stops at the first bad one, leaving its message in problem. TakeVisitSettings refuses the start
 * with that message or stores the idle limit, while FilesAliases parses the name setting afresh at
 * each call.
 */
#include "startup/visit_settings.h"

#include "platform/ascii_text.h"
#include "startup/entry.h"

namespace craps {

VisitSettings ReadVisitSettings(const std::string& nameSetting, const std::string& idleSetting) {
    VisitSettings settings;
    std::string name = Trimmed(nameSetting);
    if (SameLetters(name, "alias") || SameLetters(name, "handle")) {
        settings.name = NameChoice::kAlias;
    } else if (!name.empty() && !SameLetters(name, "real")) {
        settings.problem = std::string(kNameSetting) + " must be real or alias, not \"" + PrintableText(nameSetting) +
                           "\"";
        return settings;
    }
    std::string idle = Trimmed(idleSetting);
    if (!idle.empty()) {
        // Three digits at most keep std::stoi within int. Text such as "5m" or "1000" becomes 0,
        // which the range check then refuses like any number below 2.
        int minutes = AllDigits(idle) && idle.size() <= 3 ? std::stoi(idle) : 0;
        if (minutes < kFewestIdleMinutes || minutes > kMostIdleMinutes) {
            settings.problem = std::string(kIdleSetting) + " must be whole minutes from " +
                               std::to_string(kFewestIdleMinutes) + " to " + std::to_string(kMostIdleMinutes) +
                               ", not \"" + PrintableText(idleSetting) + "\"";
            return settings;
        }
        settings.idleMinutes = minutes;
    }
    return settings;
}

void TakeVisitSettings(Door& door) {
    VisitSettings settings =
        ReadVisitSettings(door.platform.Setting(kNameSetting), door.platform.Setting(kIdleSetting));
    if (!settings.problem.empty()) RefuseStart(door, settings.problem);
    door.terminal.idleMinutes = settings.idleMinutes;
}

bool FilesAliases(Door& door) {
    // The empty idle text skips the minutes check, so the name alone decides.
    return ReadVisitSettings(door.platform.Setting(kNameSetting), {}).name == NameChoice::kAlias;
}

}  // namespace craps
