#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct stat;

namespace craps {

struct Descriptor;
struct Place;
struct PathRules;
class FolderCache;

// Files in a directory of the machine (the current directory by default). A name is
// looked for as written first; when there is no such file, its last part is matched
// without regard to letter case, so CRAPSUSR.DAT finds crapsusr.dat. File locks (flock)
// keep copies of the door on other nodes from tearing each other's records. The kept
// view opens every name with O_NOFOLLOW: a link left in the door's folder can neither
// lead its writes elsewhere nor show it another file's bytes. The as-written view takes
// names exactly as given, for binkd's folders.
class LinuxFiles : public Files {
public:
    explicit LinuxFiles(std::string directory = ".");
    LinuxFiles(const LinuxFiles&) = delete;
    LinuxFiles& operator=(const LinuxFiles&) = delete;
    ~LinuxFiles() override;

    Files& Kept() override;
    Files& AsWritten() override;
    std::string LastFailureReason() const override;
    // For a command run by one user among several (the BBS's, binkd's, the web server's),
    // not a visit: from now on what the kept view makes in the door's folder is handed to
    // the folder's group, group-readable and group-writable, as the league's files are; and
    // the folders found are kept for the run (FolderCache), so that a hub's thousands of
    // boxes cost a walk of their paths each, not one a call.
    void ForACommand();
    void Confine(const std::string& folder) override;

    int Read(const std::string& name, std::string& bytes) override;
    int Write(const std::string& name, std::string_view bytes) override;
    int Append(const std::string& name, std::string_view bytes) override;
    int Replace(const std::string& name, std::string_view bytes, bool& inPlace) override;
    std::string KindOf(const std::string& name) override;
    int Age(const std::string& name, double& seconds) override;
    int Delete(const std::string& name) override;
    int ReadAtMost(const std::string& name, std::size_t limit, std::string& bytes) override;
    int CreateNew(const std::string& name, std::string_view bytes) override;
    int CreateNewWhole(const std::string& name, const std::function<int(const PartWriter& write)>& fill) override;
    int CreateNewCopy(const std::string& name, RecordFile& from) override;
    int List(const std::string& folder, std::vector<std::string>& names) override;
    int Rename(const std::string& from, const std::string& to) override;
    int MakeFolder(const std::string& name) override;
    int WithRecords(const std::string& name, bool exclusive,
                    const std::function<int(RecordFile&)>& work) override;
    int ReadRecords(const std::string& name, const std::function<int(RecordFile&)>& work) override;
    int WithLock(const std::string& name, const std::function<int()>& work) override;
    void SetLockWait(LockWait wait) override { sysop_->lockWait_ = std::move(wait); }
    int ClaimKey(const std::string& name, std::uint64_t key, std::unique_ptr<Claim>& claim) override;
    int ShareWithFolder(const std::string& name, const std::string& folder) override;
    bool FolderOwnerCanTake(const std::string& name, const std::string& folder) override;

    // What the latest call noted of its failure.
    struct Note;

private:
    enum class View { kSysop, kKept, kAsWritten };
    // A view of the sysop's one; all note their failures in one place.
    LinuxFiles(std::string directory, std::shared_ptr<Note> note, View view, LinuxFiles* sysop);
    bool IsKeptView() const { return view_ == View::kKept; }
    // Only the sysop's paths are followed through links in their last part; the kept view
    // and the view of binkd's folders (where another user may leave a link) take every name
    // as itself. On the way to it, in every view, only a link of root's or of the running
    // user's is followed.
    bool FollowsLinks() const { return view_ == View::kSysop; }
    // Where a call notes its failure, cleared as the call begins.
    Note& FreshNote() const;
    // The path of a name: in the folder of this view, or as written when it starts with /.
    std::string PathOf(const std::string& name) const;
    // The folder holding the name, open, and its last part as the view finds it.
    int Locate(const std::string& name, Place& place) const;
    int Locate(const std::string& name, Place& place, bool followLast, bool* refusedLink) const;
    // Opens the place's file (never through a link, and without waiting) and takes it only
    // when it is a regular file; the kept views also refuse one with a second name.
    int OpenRegular(const Place& place, int flags, Descriptor& file) const;
    int OpenName(const std::string& name, int flags, Descriptor& file) const;
    // The file opened with the flags, locked, and handed to the work as records.
    int WorkOnRecords(const std::string& name, int flags, bool exclusive,
                      const std::function<int(RecordFile&)>& work);
    void ShareMade(const Place& place, int fd, const struct stat& status) const;
    int TooLarge(std::size_t limit) const;
    // Creates the file at name only when there is none, from what fill writes on its
    // descriptor: see CreateNewWhole.
    int CreateWholeAt(const std::string& name, const std::function<int(int fd)>& fill);
    // How a path is taken in this view: below a confined folder, every part as it is.
    PathRules RulesFor(const std::string& path, bool followLast) const;

    std::string directory_;
    std::shared_ptr<Note> note_;
    View view_ = View::kSysop;
    LinuxFiles* sysop_ = this;              // the view the other two belong to
    bool shareMade_ = false;                // the sysop's view's, for all three
    std::unique_ptr<FolderCache> folders_;  // the sysop's view's, for all three, in a command
    std::vector<std::string> confined_;     // the sysop's view's: the folders of Confine
    LockWait lockWait_;                     // only in the sysop's view
    std::unique_ptr<LinuxFiles> keptView_;  // these two only in the sysop's view
    std::unique_ptr<LinuxFiles> asWrittenView_;
};

// The door's failure code for an errno value.
int FileErrorCode(int errnoValue);

}  // namespace craps
