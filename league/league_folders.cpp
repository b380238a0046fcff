/*
 * Moves league files between the disk and the rest of the program, on both sides of the mailer.
 * Inbox lists a folder and reads the files that carry a league name; its caller then hands each
 * one back by name, to be set aside or deleted. Outbound works the other way: under a busy flag
 * for the addressed system it writes a file into a waiting folder and adds its path to that
 * system's attach list. Both act on the spool through files_.AsWritten(), while the error log goes
 * through Kept(). Failures come back as a code or status with the explanation in problem.
 */
#include "league/league_folders.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "common/errors.h"
#include "league/league_file.h"
#include "platform/ascii_text.h"

namespace craps {

namespace {

// The folder beside the file attach lists where the league's own files wait for binkd,
// which sends them and deletes them after.
constexpr const char* kWaitingFolder = "craps-league";
constexpr std::size_t kLongestInboundName = 100;
// A file attach list names a file a line, each a full path (at most 4 KiB): 1 MiB holds
// thousands of files waiting for one system, more than any real outbound has.
constexpr std::size_t kLargestAttachList = 1024 * 1024;

// A file of the network's is looked at only under a name that binkd could have given it
// for one of the league's: the door's prefix, plain letters, digits, dots and dashes.
bool IsLeagueFileName(const std::string& name, const std::string& extension) {
    // The prefix "craps-" takes six characters, so a name of seven is the shortest with anything
    // after it.
    if (name.size() > kLongestInboundName || name.size() < 7) return false;
    std::string lower = LowerCased(name);
    // The extension may stand anywhere in the name, so one with a further suffix behind it still
    // counts. Only the name is lowered, so extension has to be passed in lower case.
    if (lower.rfind("craps-", 0) != 0 || lower.find(extension) == std::string::npos) return false;
    // Files that Refuse set aside stay in the same folder; without this test the next Read would
    // take them up again.
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".bad") == 0) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

}  // namespace

void NoteLeagueProblem(Files& files, const std::string& text) {
    if (AppendToErrorLog(files.Kept(), "league: " + text) == 0) ShareWithItsFolder(files.Kept(), kErrorLog);
}

std::string LeagueFailure(int code, const std::string& what) { return Failure(code, what); }

// "a/b/c" gives "a/b", "/c" gives "/" and a bare "c" gives ".", so the result can always be used
// as a folder.
std::string FolderOfName(const std::string& name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

void ShareWithItsFolder(Files& files, const std::string& name) { files.ShareWithFolder(name, FolderOfName(name)); }

// Only a failed listing makes this return a failure. A file that can't be read is logged and added
// to refused, and the rest are still read; arrivals and refused are added to, not reset.
int Inbox::Read(const std::string& extension, std::vector<Arrival>& arrivals, std::size_t& refused,
                std::string& problem) {
    Files& spool = files_.AsWritten();
    std::vector<std::string> names;
    if (int failure = spool.List(folder_, names)) {
        problem = LeagueFailure(failure, "listing the folder " + folder_);
        return failure;
    }
    // The whole listing is remembered, names of other programs' files too, because Refuse looks
    // here for a name that is free.
    names_.insert(names.begin(), names.end());
    // Sorted, so that the arrivals come in order of name whatever order the folder lists them in.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsLeagueFileName(name, extension)) continue;
        std::string path = folder_ + "/" + name;
        Arrival arrival{name, {}};
        if (int failure = spool.ReadAtMost(path, kLargestLeagueFile, arrival.bytes)) {
            // Taken away since the listing, or no file (a folder of that name): passed over.
            if (failure == error::kFileNotFound || !spool.KindOf(path).empty()) continue;
            NoteLeagueProblem(files_, FileProblem(spool, {"league file", path},
                                                  CannotBeRead(failure, spool.LastFailureReason())));
            ++refused;
            continue;
        }
        arrivals.push_back(std::move(arrival));
    }
    return error::kNone;
}

// Tries "x.bad", then "x.1.bad", "x.2.bad" and so on, up to 999 names. If none is free or the
// rename fails, the file keeps its own name, and the log line leaves out "kept as".
void Inbox::Refuse(const std::string& name, const std::string& why) {
    // The next free name: one that came in since the listing is passed over too.
    std::string aside = name + ".bad";
    int renamed = error::kFileAlreadyExists;
    for (int number = 1; number < 1000; ++number) {
        if (!names_.count(aside)) {
            renamed = files_.AsWritten().Rename(folder_ + "/" + name, folder_ + "/" + aside);
            // Any other result ends the search: the rename worked, or it failed for a reason that
            // another name would not cure.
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
    // A name leaves names_ only once its file is really gone, so a failed delete still blocks that
    // name for Refuse.
    if (files_.AsWritten().Delete(folder_ + "/" + name) == 0) names_.erase(name);
}

void Outbound::SweepWaitingFolder() {
    // Set before the listing, so the sweep is tried once for each Outbound, even when the folder
    // isn't there yet.
    swept_ = true;
    Files& spool = files_.AsWritten();
    const std::string waiting = config_.outbound + "/" + kWaitingFolder;
    std::vector<std::string> names;
    if (spool.List(waiting, names)) return;  // none yet
    // A folder that could be listed exists, so MakeFolderFor need not make it.
    madeFolders_.insert(waiting);
    for (const std::string& name : names)
        if (name.rfind(".craps-", 0) == 0) spool.Delete(waiting + "/" + name);
}

int Outbound::MakeFolderFor(const std::string& folder, std::string& problem) {
    if (madeFolders_.count(folder)) return error::kNone;
    Files& spool = files_.AsWritten();
    // Asked before MakeFolder, since afterwards the folder is there in either case. Only a folder
    // made here is shared; the access of one that already stood is left alone.
    bool wasThere = spool.KindOf(folder) == "a directory";
    if (int failure = spool.MakeFolder(folder)) {
        problem = LeagueFailure(failure, "making the folder " + folder);
        return failure;
    }
    if (!wasThere) spool.ShareWithFolder(folder, config_.outbound);
    madeFolders_.insert(folder);
    return error::kNone;
}

int Outbound::Place(const std::string& fileName, const std::string& bytes, std::string& path, std::string& problem) {
    Files& spool = files_.AsWritten();
    // The sweep has to come before the first file is written, so that it meets only what earlier
    // runs left behind.
    if (!swept_) SweepWaitingFolder();
    const std::string waiting = config_.outbound + "/" + kWaitingFolder;
    // Parent first: the waiting folder lies inside the outbound.
    for (const std::string& needed : {config_.outbound, waiting})
        if (int failure = MakeFolderFor(needed, problem)) return failure;
    path = waiting + "/" + fileName;
    bool inPlace = false;
    if (int failure = spool.Replace(path, bytes, inPlace)) {
        problem = LeagueFailure(failure, "writing " + path);
        return failure;
    }
    return HandOver(path, problem);
}

int Outbound::HandOver(const std::string& made, std::string& problem) {
    // binkd reads what is queued and deletes it once sent: whoever runs this, it must be
    // binkd's to take.
    Files& spool = files_.AsWritten();
    spool.ShareWithFolder(made, config_.outbound);
    if (spool.FolderOwnerCanTake(made, config_.outbound)) return error::kNone;
    problem = FileProblem(spool, {"queued league file", made},
                          "cannot be read or deleted by binkd's user, the owner of " + config_.outbound +
                              ": run the command as that user, as one in its group, or as root");
    return error::kPermissionDenied;
}

// A list that doesn't exist yet counts as empty, and the append then starts it. Lines are compared
// whole, so "^" and a path is a different entry from the bare path.
int Outbound::List(const std::string& list, const std::string& line, std::string& problem) {
    Files& spool = files_.AsWritten();
    std::string lines;
    int failure = spool.ReadAtMost(list, kLargestAttachList, lines);
    if (failure == error::kFileNotFound) failure = error::kNone;
    if (failure) {
        problem = FileProblem(spool, {"file attach list", list}, CannotBeRead(failure, spool.LastFailureReason()));
        return failure;
    }
    if (lines.size() > kLargestAttachList) {
        problem = FileProblem(spool, {"file attach list", list},
                              "is larger than the 1 MiB such a list needs; nothing was added to it");
        return error::kFileRefused;
    }
    // Listed and not sent yet (binkd marks a sent line "~"): binkd sends what the file
    // holds when it gets there, and the list stays as it is.
    std::vector<std::string> listed = TextLines(lines);
    if (std::find(listed.begin(), listed.end(), line) != listed.end()) return error::kNone;
    // If the last line lacks its newline, the new path would run on from it and spoil both
    // entries.
    bool needsEnd = !lines.empty() && lines.back() != '\n';
    if ((failure = spool.Append(list, (needsEnd ? "\n" : "") + line + "\n"))) {
        problem = LeagueFailure(failure, "writing " + list);
        return failure;
    }
    return HandOver(list, problem);
}

// The flag is held for the whole of work, which gets the path of the list and must fill in problem
// when it fails. An existing flag gives kBusy, with work not run, so the caller can tell "try
// later" from a real failure.
CommandStatus Outbound::UnderBusyFlag(const FtnAddress& to, std::string& problem,
                                     const std::function<int(const std::string& list)>& work) {
    Files& spool = files_.AsWritten();
    BsoPlace place = BsoPlaceOf(to, config_.address.zone);
    std::string folder = config_.outbound + place.zoneFolder;
    if (!place.zoneFolder.empty()) spool.Confine(folder);
    if (!place.pointFolder.empty()) folder += "/" + place.pointFolder;
    // Without a point folder both names are the same, and the second call returns at once from
    // madeFolders_.
    for (const std::string& needed : {config_.outbound + place.zoneFolder, folder})
        if (MakeFolderFor(needed, problem)) return CommandStatus::kFailure;
    const std::string base = folder + "/" + place.baseName;
    // Creating the flag is both the test and the claim: a separate look beforehand would leave a
    // gap in which binkd could set its own.
    int busy = spool.CreateNew(base + ".bsy", "");
    if (busy == error::kFileAlreadyExists) {
        problem = "binkd is busy with " + FtnText(to) + " (" + base + ".bsy); run it again later";
        return CommandStatus::kBusy;
    }
    if (busy) {
        problem = LeagueFailure(busy, "flagging " + base + ".bsy");
        return CommandStatus::kFailure;
    }
    int failure = work(base + ".flo");
    // Removed whether work succeeded or not; a flag left behind would keep binkd and later runs
    // away from this system.
    spool.Delete(base + ".bsy");
    return failure ? CommandStatus::kFailure : CommandStatus::kDone;
}

// The file is placed before it is listed, so the list never names one that failed to be written.
// The "^" tells binkd to delete the file once it is sent.
CommandStatus Outbound::Queue(const FtnAddress& to, const std::string& fileName, const std::string& bytes,
                             std::string& problem) {
    return UnderBusyFlag(to, problem, [&](const std::string& list) {
        std::string path;
        if (int failure = Place(fileName, bytes, path, problem)) return failure;
        return List(list, "^" + path, problem);
    });
}

// The path is listed bare, so binkd sends the file and leaves it where it is. Unlike Queue, this
// neither writes nor shares the file itself.
CommandStatus Outbound::Attach(const FtnAddress& to, const std::string& path, std::string& problem) {
    return UnderBusyFlag(to, problem, [&](const std::string& list) { return List(list, path, problem); });
}

}  // namespace craps
