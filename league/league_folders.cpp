#include "league/league_folders.h"

#include <algorithm>
#include <cctype>

#include "league/league_file.h"
#include "platform/ascii_text.h"
#include "terminal/exits.h"

namespace craps {

namespace {

// The folder beside the file attach lists where the league's own files wait for binkd,
// which sends them and deletes them after.
constexpr const char* kWaitingFolder = "craps-league";
constexpr std::size_t kLongestInboundName = 100;

// A file of the network's is looked at only under a name that binkd could have given it
// for one of the league's: the door's prefix, plain letters, digits, dots and dashes.
bool IsLeagueFileName(const std::string& name, const std::string& extension) {
    if (name.size() > kLongestInboundName || name.size() < 7) return false;
    std::string lower = LowerCased(name);
    if (lower.rfind("craps-", 0) != 0 || lower.find(extension) == std::string::npos) return false;
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".bad") == 0) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

}  // namespace

void NoteLeagueProblem(Files& files, const std::string& text) {
    if (AppendToErrorLog(files.Kept(), "league: " + text) == 0) ShareWithItsFolder(files.Kept(), kErrorLog);
}

std::string LeagueFailure(int code, const std::string& what) {
    std::string reason = ErrorMessage(code);
    return what + " failed (error " + std::to_string(code) + (reason.empty() ? "" : ", " + reason) + ")";
}

std::string FolderOfName(const std::string& name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

void ShareWithItsFolder(Files& files, const std::string& name) { files.ShareWithFolder(name, FolderOfName(name)); }

int Inbox::Read(const std::string& extension, std::vector<Arrival>& arrivals, std::size_t& refused,
                std::string& problem) {
    Files& spool = files_.AsWritten();
    std::vector<std::string> names;
    if (int failure = spool.List(folder_, names)) {
        problem = LeagueFailure(failure, "listing the folder " + folder_);
        return failure;
    }
    names_.insert(names.begin(), names.end());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsLeagueFileName(name, extension)) continue;
        std::string path = folder_ + "/" + name;
        if (!spool.KindOf(path).empty()) continue;
        Arrival arrival{name, {}};
        if (int failure = spool.ReadAtMost(path, kLargestLeagueFile, arrival.bytes)) {
            if (failure == error::kFileNotFound) continue;  // taken away since the listing
            NoteLeagueProblem(files_, FileProblem(spool, {"league file", path}, CannotBeRead(failure)));
            ++refused;
            continue;
        }
        arrivals.push_back(std::move(arrival));
    }
    return error::kNone;
}

void Inbox::Refuse(const std::string& name, const std::string& why) {
    // The next free name: one that came in since the listing is passed over too.
    std::string aside = name + ".bad";
    int renamed = error::kFileAlreadyExists;
    for (int number = 1; number < 1000; ++number) {
        if (!names_.count(aside)) {
            renamed = files_.AsWritten().Rename(folder_ + "/" + name, folder_ + "/" + aside);
            if (renamed != error::kFileAlreadyExists) break;
            names_.insert(aside);
        }
        aside = name + "." + std::to_string(number) + ".bad";
    }
    NoteLeagueProblem(files_, "refused " + folder_ + "/" + name + ": " + why + "; nothing was changed" +
                                  (renamed == error::kNone ? "; kept as " + aside : ""));
    if (renamed == error::kNone) {
        names_.erase(name);
        names_.insert(aside);
    }
}

void Inbox::Delete(const std::string& name) {
    if (files_.AsWritten().Delete(folder_ + "/" + name) == 0) names_.erase(name);
}

void Outbound::SweepWaitingFolder() {
    swept_ = true;
    Files& spool = files_.AsWritten();
    const std::string waiting = config_.outbound + "/" + kWaitingFolder;
    std::vector<std::string> names;
    if (spool.List(waiting, names)) return;  // none yet
    madeFolders_.insert(waiting);
    for (const std::string& name : names)
        if (name.rfind(".craps-", 0) == 0) spool.Delete(waiting + "/" + name);
}

int Outbound::MakeFolderFor(const std::string& folder, std::string& problem) {
    if (madeFolders_.count(folder)) return error::kNone;
    Files& spool = files_.AsWritten();
    bool wasThere = spool.KindOf(folder) == "a directory";
    if (int failure = spool.MakeFolder(folder)) {
        problem = LeagueFailure(failure, "making the folder " + folder);
        return failure;
    }
    if (!wasThere) spool.ShareWithFolder(folder, config_.outbound);
    madeFolders_.insert(folder);
    return error::kNone;
}

LeagueStatus Outbound::Queue(const FtnAddress& to, const std::string& fileName, const std::string& bytes,
                             std::string& problem) {
    Files& spool = files_.AsWritten();
    if (!swept_) SweepWaitingFolder();
    BsoPlace place = BsoPlaceOf(to, config_.address.zone);
    std::string folder = config_.outbound + place.zoneFolder;
    const std::string waiting = config_.outbound + "/" + kWaitingFolder;
    if (!place.pointFolder.empty()) folder += "/" + place.pointFolder;
    for (const std::string& needed : {config_.outbound + place.zoneFolder, waiting, folder})
        if (MakeFolderFor(needed, problem)) return LeagueStatus::kFailure;
    const std::string base = folder + "/" + place.baseName;
    int busy = spool.CreateNew(base + ".bsy", "");
    if (busy == error::kFileAlreadyExists) {
        problem = "binkd is busy with " + FtnText(to) + " (" + base + ".bsy); run it again later";
        return LeagueStatus::kBusy;
    }
    if (busy) {
        problem = LeagueFailure(busy, "flagging " + base + ".bsy");
        return LeagueStatus::kFailure;
    }
    const std::string file = waiting + "/" + fileName, list = base + ".flo";
    const std::string attach = "^" + file;
    bool inPlace = false;
    std::string lines;
    int failure = spool.Replace(file, bytes, inPlace);
    if (failure) {
        problem = LeagueFailure(failure, "writing " + file);
    } else {
        failure = spool.Read(list, lines);
        if (failure == error::kFileNotFound) failure = error::kNone;
        if (failure) problem = FileProblem(spool, {"file attach list", list}, CannotBeRead(failure));
    }
    if (!failure) {
        std::vector<std::string> listed = TextLines(lines);
        if (std::find(listed.begin(), listed.end(), attach) == listed.end()) {
            bool needsEnd = !lines.empty() && lines.back() != '\n';
            failure = spool.Append(list, (needsEnd ? "\n" : "") + attach + "\n");
            if (failure) problem = LeagueFailure(failure, "writing " + list);
        }
    }
    // binkd reads the list and the file and deletes both once sent: whoever runs this,
    // they must be binkd's to take.
    for (const std::string& made : {file, list}) {
        if (failure) break;
        spool.ShareWithFolder(made, config_.outbound);
        if (!spool.FolderOwnerCanTake(made, config_.outbound)) {
            failure = error::kPermissionDenied;
            problem = FileProblem(spool, {"queued league file", made},
                                  "cannot be read or deleted by binkd's user, the owner of " + config_.outbound +
                                      ": run the command as that user, as one in its group, or as root");
        }
    }
    spool.Delete(base + ".bsy");
    return failure ? LeagueStatus::kFailure : LeagueStatus::kDone;
}

}  // namespace craps
