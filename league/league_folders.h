#pragma once

// What the league's commands do in binkd's folders: the league's files of an inbound (or
// of a member's box at the hub) read from one listing of it, a refused file put aside
// where no other refused file is overwritten, and a file queued for an address in the
// Binkley-style outbound (BSO) with everything made there handed to binkd's user. Names
// in binkd's folders are taken exactly as written, and no folder is listed more than once
// a run: a hub of hundreds of members costs a listing per box, not per file.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/command_run.h"
#include "league/league_config.h"

namespace craps {

// A line in the error log; one that cannot be written costs the run nothing.
void NoteLeagueProblem(Files& files, const std::string& text);
// "writing X failed (error 70, Permission denied)": a write of the league's that failed.
std::string LeagueFailure(int code, const std::string& what);

// The folder a name lies in, "." for a bare name.
std::string FolderOfName(const std::string& name);
// Gives what a command made at name the owner and group of the folder it lies in, as
// Files::ShareWithFolder does: a command run as root leaves nothing of root's behind.
void ShareWithItsFolder(Files& files, const std::string& name);

// One league file of a folder, read.
struct Arrival {
    std::string name;  // in the folder
    std::string bytes;
};

// A folder binkd delivers into, listed once: the league's files of one kind in it, and
// the names of everything else, so that refusing a file needs no second listing.
class Inbox {
public:
    // Below the folder no link is followed, whoever made it.
    Inbox(Files& files, std::string folder) : files_(files), folder_(std::move(folder)) {
        files_.AsWritten().Confine(folder_);
    }
    // Reads the league's files of the kind (".lgs", ".lgt"), oldest name first; one that
    // cannot be read is noted and counted in refused. Fails, with the problem, when the
    // folder cannot be listed.
    int Read(const std::string& extension, std::vector<Arrival>& arrivals, std::size_t& refused, std::string& problem);
    // Kept aside for the sysop as NAME.bad, or NAME.N.bad with the next free N, never read
    // again: a replay's evidence stays when the next bad file of that name comes.
    void Refuse(const std::string& name, const std::string& why);
    // Done with: gone from the folder.
    void Delete(const std::string& name);
    const std::string& Folder() const { return folder_; }

private:
    Files& files_;
    std::string folder_;
    std::set<std::string> names_;
};

// The outbound as this run queues into it.
class Outbound {
public:
    // Below the outbound (and each zone's, beside it) no link is followed, whoever made it.
    Outbound(Files& files, const LeagueConfig& config) : files_(files), config_(config) {
        files_.AsWritten().Confine(config_.outbound);
    }
    // Queues the bytes as a file attach for the address: the file in the league's waiting
    // folder, and a line for it (sent, then deleted: "^") in the address's .flo, under the
    // address's busy flag as every BSO program takes it; when binkd is busy with the
    // address, nothing is written. A file already waiting for the address is replaced,
    // its line kept. What is made is handed to binkd's user (the outbound's owner);
    // kFailure, with the problem, when binkd could still not read or delete it.
    CommandStatus Queue(const FtnAddress& to, const std::string& fileName, const std::string& bytes,
                       std::string& problem);
    // One file for many addresses: written whole into the waiting folder (replacing the
    // last run's by a rename, so that binkd, sending the old one at that moment, sends it
    // whole) and handed to binkd's user. Its full name is put in path.
    int Place(const std::string& fileName, const std::string& bytes, std::string& path, std::string& problem);
    // A line for a placed file in the address's .flo, without a prefix (sent, and left for
    // the other addresses), under its busy flag; none when one not yet sent is there.
    CommandStatus Attach(const FtnAddress& to, const std::string& path, std::string& problem);

private:
    // Once a run, before the first file: what a run killed in the middle of a replace left
    // in the waiting folder. Under the league's lock nobody else writes there.
    void SweepWaitingFolder();
    int MakeFolderFor(const std::string& folder, std::string& problem);
    // Runs work on the address's .flo while this run holds the address's busy flag.
    CommandStatus UnderBusyFlag(const FtnAddress& to, std::string& problem,
                               const std::function<int(const std::string& list)>& work);
    // Adds the line to the .flo unless it is there; what changed is handed over.
    int List(const std::string& list, const std::string& line, std::string& problem);
    // Gives binkd's user what was made; fails, with the problem, when binkd could still
    // not read or delete it.
    int HandOver(const std::string& made, std::string& problem);

    Files& files_;
    const LeagueConfig& config_;
    bool swept_ = false;
    std::set<std::string> madeFolders_;
};

}  // namespace craps
