#pragma once

// Files that a test watches call by call: a hook runs before each call of the files, of
// their kept and as-written views, of a record file's and of a part writer's, and may
// fail the call with a code of its choice. A test kills the node at any one of them, or
// fills the disk at one of them.

#include <functional>
#include <memory>
#include <string>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"

namespace craps::testing {

// What the hook is told: the call ("Replace", "ReadAt"...) and the file's name (for a
// record file's calls and a part writer's, the file it belongs to). It returns 0 to let
// the call go on, or the failure code the call then returns without being made.
using FileCallHook = std::function<int(const std::string& call, const std::string& name)>;

class WatchedFiles : public Files {
public:
    WatchedFiles(Files& inner, FileCallHook hook);
    Files& Kept() override;
    Files& AsWritten() override;
    std::string LastFailureReason() const override { return inner_.LastFailureReason(); }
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
    int WithRecords(const std::string& name, bool exclusive, const std::function<int(RecordFile&)>& work) override;
    int ShareWithFolder(const std::string& name, const std::string& folder) override;
    bool FolderOwnerCanTake(const std::string& name, const std::string& folder) override;

private:
    Files& inner_;
    FileCallHook hook_;
    std::unique_ptr<WatchedFiles> kept_, asWritten_;
};

// The scripted platform with its files watched.
class WatchedPlatform : public FakePlatform {
public:
    WatchedPlatform(std::string directory, FileCallHook hook)
        : FakePlatform(std::move(directory)), watched(files, std::move(hook)) {}
    Files& TheFiles() override { return watched; }
    WatchedFiles watched;
};

}  // namespace craps::testing
