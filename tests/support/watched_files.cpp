/*
 * Puts a hook in front of a Files object: the hook is told the call and the file's name, then the
 * wrapped object does the work. Where a call returns a code, a nonzero answer from the hook is
 * returned instead and the wrapped object is not reached; where it returns a size, a text or a
 * bool, the answer is dropped. The two calls that create a file through a longer piece of work ask
 * the hook again at their end. The same hook follows into the views, record files and part writers
 * handed out here.
 */
#include "tests/support/watched_files.h"

namespace craps::testing {

namespace {

// Holds references to the file, the hook and the name, so it must not outlive the WithRecords call
// that makes it.
class WatchedRecords : public RecordFile {
public:
    WatchedRecords(RecordFile& inner, const FileCallHook& hook, const std::string& name)
        : inner_(inner), hook_(hook), name_(name) {}
    // A size leaves no room for a failure code, so the hook can note this call but not fail it by
    // its answer.
    std::int64_t Size() override {
        hook_("Size", name_);
        return inner_.Size();
    }
    int ReadAt(std::int64_t offset, std::size_t count, std::string& bytes) override {
        if (int failure = hook_("ReadAt", name_)) return failure;
        return inner_.ReadAt(offset, count, bytes);
    }
    int WriteAt(std::int64_t offset, std::string_view bytes) override {
        if (int failure = hook_("WriteAt", name_)) return failure;
        return inner_.WriteAt(offset, bytes);
    }
    int Truncate(std::int64_t size) override {
        if (int failure = hook_("Truncate", name_)) return failure;
        return inner_.Truncate(size);
    }

private:
    RecordFile& inner_;
    const FileCallHook& hook_;
    const std::string& name_;
};

}  // namespace

WatchedFiles::WatchedFiles(Files& inner, FileCallHook hook) : inner_(inner), hook_(std::move(hook)) {}

// When the wrapped files are their own kept view, so is this object. Otherwise the view is wrapped
// at the first call and that wrapper is returned from then on. It has its own copy of the hook: a
// counter captured by value would count apart, one captured by reference is shared.
Files& WatchedFiles::Kept() {
    if (&inner_.Kept() == &inner_) return *this;
    if (!kept_) kept_ = std::make_unique<WatchedFiles>(inner_.Kept(), hook_);
    return *kept_;
}

Files& WatchedFiles::AsWritten() {
    if (&inner_.AsWritten() == &inner_) return *this;
    if (!asWritten_) asWritten_ = std::make_unique<WatchedFiles>(inner_.AsWritten(), hook_);
    return *asWritten_;
}

// Ends in a return without its semicolon, so it has to be the last thing in a function that
// returns int.
#define CRAPS_WATCHED(call, name, ...)                          \
    if (int failure = hook_(call, name)) return failure;        \
    return inner_.__VA_ARGS__

int WatchedFiles::Read(const std::string& name, std::string& bytes) { CRAPS_WATCHED("Read", name, Read(name, bytes)); }
int WatchedFiles::Write(const std::string& name, std::string_view bytes) {
    CRAPS_WATCHED("Write", name, Write(name, bytes));
}
int WatchedFiles::Append(const std::string& name, std::string_view bytes) {
    CRAPS_WATCHED("Append", name, Append(name, bytes));
}
int WatchedFiles::Replace(const std::string& name, std::string_view bytes, bool& inPlace) {
    CRAPS_WATCHED("Replace", name, Replace(name, bytes, inPlace));
}
std::string WatchedFiles::KindOf(const std::string& name) {
    hook_("KindOf", name);
    return inner_.KindOf(name);
}
int WatchedFiles::Age(const std::string& name, double& seconds) { CRAPS_WATCHED("Age", name, Age(name, seconds)); }
int WatchedFiles::Delete(const std::string& name) { CRAPS_WATCHED("Delete", name, Delete(name)); }
int WatchedFiles::ReadAtMost(const std::string& name, std::size_t limit, std::string& bytes) {
    CRAPS_WATCHED("ReadAtMost", name, ReadAtMost(name, limit, bytes));
}
int WatchedFiles::CreateNew(const std::string& name, std::string_view bytes) {
    CRAPS_WATCHED("CreateNew", name, CreateNew(name, bytes));
}
// A failure at "write" goes back to fill, which decides what to do with it. The "done" hook runs
// even when the inner call failed, and its code wins over result: with result 0 and a hook answer
// of 5 the caller gets 5, though the inner call succeeded.
int WatchedFiles::CreateNewWhole(const std::string& name, const std::function<int(const PartWriter& write)>& fill) {
    if (int failure = hook_("CreateNewWhole", name)) return failure;
    int result = inner_.CreateNewWhole(name, [&](const PartWriter& write) {
        return fill([&](std::string_view bytes) {
            if (int failure = hook_("write", name)) return failure;
            return write(bytes);
        });
    });
    // The name is there now, or is not: a kill here is one after the call.
    if (int failure = hook_("CreateNewWhole done", name)) return failure;
    return result;
}
int WatchedFiles::CreateNewCopy(const std::string& name, RecordFile& from) {
    if (int failure = hook_("CreateNewCopy", name)) return failure;
    // The copy reads from through its own calls, which a watched record file watches.
    int result = inner_.CreateNewCopy(name, from);
    if (int failure = hook_("CreateNewCopy done", name)) return failure;
    return result;
}
int WatchedFiles::List(const std::string& folder, std::vector<std::string>& names) {
    CRAPS_WATCHED("List", folder, List(folder, names));
}
// The hook hears the old name only; a test that waits for the new one will not see it here.
int WatchedFiles::Rename(const std::string& from, const std::string& to) {
    CRAPS_WATCHED("Rename", from, Rename(from, to));
}
int WatchedFiles::MakeFolder(const std::string& name) { CRAPS_WATCHED("MakeFolder", name, MakeFolder(name)); }
int WatchedFiles::WithRecords(const std::string& name, bool exclusive, const std::function<int(RecordFile&)>& work) {
    if (int failure = hook_("WithRecords", name)) return failure;
    return inner_.WithRecords(name, exclusive, [&](RecordFile& file) {
        // Lives on the stack of this callback, so work must not keep the reference it is given.
        WatchedRecords watched(file, hook_, name);
        return work(watched);
    });
}
int WatchedFiles::ShareWithFolder(const std::string& name, const std::string& folder) {
    CRAPS_WATCHED("ShareWithFolder", name, ShareWithFolder(name, folder));
}
bool WatchedFiles::FolderOwnerCanTake(const std::string& name, const std::string& folder) {
    hook_("FolderOwnerCanTake", name);
    return inner_.FolderOwnerCanTake(name, folder);
}

#undef CRAPS_WATCHED

}  // namespace craps::testing
