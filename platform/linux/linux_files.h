#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace craps {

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

    Files& Kept() override;
    Files& AsWritten() override;
    std::string LastFailureReason() const override;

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
    void SetLockWait(LockWait wait) override { sysop_->lockWait_ = std::move(wait); }
    int ClaimKey(const std::string& name, std::uint64_t key, std::unique_ptr<Claim>& claim) override;
    int ShareWithFolder(const std::string& name, const std::string& folder) override;
    bool FolderOwnerCanTake(const std::string& name, const std::string& folder) override;

    // The path a name stands for: an existing file found without regard to case, or the
    // name as written. Empty when the name cannot name a file.
    std::string Resolve(const std::string& name) const;

private:
    enum class View { kSysop, kKept, kAsWritten };
    // A view of the sysop's one; all note their failures in one place.
    LinuxFiles(std::string directory, std::shared_ptr<int> lastErrno, View view, LinuxFiles* sysop);
    bool IsKeptView() const { return view_ == View::kKept; }
    // Only the sysop's paths are followed through links; the kept view and the view of
    // binkd's folders (where another user may leave a link) take every name as itself.
    bool FollowsLinks() const { return view_ == View::kSysop; }
    // O_NOFOLLOW in every view but the sysop's, for every open it makes.
    int OpenFlags() const;
    // Where a call notes the errno of its failure, cleared as the call begins.
    int& FreshNote() const;

    std::string directory_;
    std::shared_ptr<int> lastErrno_;
    View view_ = View::kSysop;
    LinuxFiles* sysop_ = this;              // the view the other two belong to
    std::unique_ptr<LinuxFiles> keptView_;  // these two only in the sysop's view
    std::unique_ptr<LinuxFiles> asWrittenView_;
    LockWait lockWait_;  // only in the sysop's view
};

// The door's failure code for an errno value.
int FileErrorCode(int errnoValue);

}  // namespace craps
