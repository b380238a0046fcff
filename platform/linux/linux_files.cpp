#include "platform/linux/linux_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>

#include "platform/linux/linux_paths.h"
#include "platform/linux/linux_record_file.h"
#include "platform/linux/linux_sharing.h"

namespace craps {

int FileErrorCode(int errnoValue) {
    switch (errnoValue) {
    case 0: return error::kNone;
    case ENOENT:
    case ENOTDIR: return error::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return error::kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL: return error::kBadFileName;
    case EISDIR:
    case ELOOP:  // a kept file that is a link, or links that go round in a circle
    case ENXIO:  // a FIFO nobody reads, a device that is not there
    case EBADF: return error::kBadFileNameOrNumber;
    case EEXIST: return error::kFileAlreadyExists;
    case EIO: return error::kDeviceIo;
    default: return error::kPathAccess;
    }
}

struct LinuxFiles::Note {
    int errnoValue = 0;
    std::string reason;  // the door's own words, when the machine has none for it
};

namespace {

using Note = LinuxFiles::Note;

// Notes the errno of a failure where the call's caller can ask for it in words, and
// gives the door's failure code for it.
int Noted(Note& note, int errnoValue) {
    note.errnoValue = errnoValue;
    return FileErrorCode(errnoValue);
}

int WriteAll(int fd, std::string_view bytes, Note& note) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Noted(note, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return error::kNone;
}

// Takes the file's lock. With a wait, a lock that another program holds is tried again
// after each of its sleeps, so that the door watches its caller meanwhile; without one
// the call blocks until the lock is free.
int Lock(int fd, bool exclusive, Note& note, const Files::LockWait& wait, const std::string& name) {
    int kind = exclusive ? LOCK_EX : LOCK_SH;
    if (!wait) {
        while (::flock(fd, kind) != 0)
            if (errno != EINTR) return Noted(note, errno);
        return error::kNone;
    }
    for (int attempt = 0;; ++attempt) {
        if (::flock(fd, kind | LOCK_NB) == 0) return error::kNone;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Noted(note, errno);
        if (int failure = wait(name, attempt)) return failure;
    }
}

// A claim: the open lock file whose byte it holds. The lock belongs to this open file, not
// to the process, so no other descriptor of the same file can let it go by closing.
struct HeldByte : Files::Claim {
    explicit HeldByte(int descriptor) : fd(descriptor) {}
    ~HeldByte() override { ::close(fd); }
    int fd;
};

// "1 MiB", "16 KiB", "300 bytes": a bound as the sysop reads it.
std::string SizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// A fresh name beside the file for its new copy: ".NAME." and six letters or digits, as
// the sweep of unfinished copies knows them.
std::string CopyName(const std::string& leaf) {
    static std::mt19937_64 draw{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "." + leaf + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[draw() % (sizeof kLetters - 1)];
    return name;
}

// Makes the copy in the place's folder, new and never through a link.
int MakeCopy(const Place& place, std::string& copy) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        copy = CopyName(place.leaf);
        int fd = ::openat(place.holder.fd, copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

mode_t CreationMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The unfinished copies that a node killed in the middle of a replace left behind; one
// younger than a minute may still be another node's at work.
void RemoveStaleCopies(int holder, const std::string& prefix) {
    int listing = ::openat(holder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* names = ::fdopendir(listing);
    if (names == nullptr) {
        ::close(listing);
        return;
    }
    time_t now = ::time(nullptr);
    while (dirent* entry = ::readdir(names)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat status {};
        if (::fstatat(listing, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(status.st_mode) && now - status.st_mtime > 60) ::unlinkat(listing, name.c_str(), 0);
    }
    ::closedir(names);
}

// Gives a finished copy the name only while no file has it: an archive of the same name,
// or a link someone left in its place, is never put over.
int PublishNew(const Place& from, const Place& to, Note& note) {
    if (::renameat2(from.holder.fd, from.leaf.c_str(), to.holder.fd, to.leaf.c_str(), RENAME_NOREPLACE) == 0)
        return error::kNone;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Noted(note, errno);
    // A file system that cannot rename that way: a second name, which link never puts
    // over a file either, and the unfinished name goes.
    if (::linkat(from.holder.fd, from.leaf.c_str(), to.holder.fd, to.leaf.c_str(), 0) != 0) return Noted(note, errno);
    ::unlinkat(from.holder.fd, from.leaf.c_str(), 0);
    return error::kNone;
}

// The same place under another last part.
Place Beside(const Place& place, const std::string& leaf) {
    Place beside;
    beside.holder.Borrow(place.holder.fd);
    beside.leaf = leaf;
    return beside;
}

}  // namespace

LinuxFiles::LinuxFiles(std::string directory)
    : directory_(directory),
      note_(std::make_shared<Note>()),
      keptView_(new LinuxFiles(directory, note_, View::kKept, this)),
      asWrittenView_(new LinuxFiles(std::move(directory), note_, View::kAsWritten, this)) {}

LinuxFiles::LinuxFiles(std::string directory, std::shared_ptr<Note> note, View view, LinuxFiles* sysop)
    : directory_(std::move(directory)), note_(std::move(note)), view_(view), sysop_(sysop) {}

LinuxFiles::~LinuxFiles() = default;

Files& LinuxFiles::Kept() { return *sysop_->keptView_; }

Files& LinuxFiles::AsWritten() { return *sysop_->asWrittenView_; }

void LinuxFiles::ForACommand() {
    sysop_->shareMade_ = true;
    sysop_->folders_ = std::make_unique<FolderCache>();
}

std::string LinuxFiles::LastFailureReason() const {
    if (!note_->reason.empty()) return note_->reason;
    return note_->errnoValue ? std::strerror(note_->errnoValue) : "";
}

void LinuxFiles::Confine(const std::string& folder) {
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::vector<std::string>& confined = sysop_->confined_;
    if (!root.empty() && std::find(confined.begin(), confined.end(), root) == confined.end()) confined.push_back(root);
}

PathRules LinuxFiles::RulesFor(const std::string& path, bool followLast) const {
    PathRules rules{followLast, view_ != View::kAsWritten};
    if (view_ != View::kAsWritten) return rules;
    // The parts below the deepest confined folder that holds the path.
    std::size_t longest = 0;
    for (const std::string& root : sysop_->confined_)
        if (root.size() > longest && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            (path[root.size()] == '/' || root == "/"))
            longest = root.size();
    if (longest == 0) return rules;
    for (std::size_t at = longest; at < path.size(); ++at)
        if (path[at] != '/' && (at == 0 || path[at - 1] == '/')) ++rules.strictParts;
    return rules;
}

LinuxFiles::Note& LinuxFiles::FreshNote() const {
    *note_ = Note{};
    return *note_;
}

std::string LinuxFiles::PathOf(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    return (name[0] == '/' || directory_ == ".") ? name : directory_ + "/" + name;
}

int LinuxFiles::Locate(const std::string& name, Place& place, bool followLast, bool* refusedLink) const {
    Note& note = *note_;
    std::string path = PathOf(name);
    if (path.empty()) return error::kBadFileName;
    bool refused = false;
    int failure = FindPlace(path, RulesFor(path, followLast), place, refused, sysop_->folders_.get());
    if (refusedLink) *refusedLink = refused;
    if (failure == 0) return error::kNone;
    if (refused) {
        note.reason = "a symbolic link another user made is on its way";
        return error::kBadFileNameOrNumber;
    }
    if (failure == ELOOP) {
        note.reason = "a symbolic link on its way is not followed";
        return error::kBadFileNameOrNumber;
    }
    return Noted(note, failure);
}

int LinuxFiles::Locate(const std::string& name, Place& place) const { return Locate(name, place, FollowsLinks(), nullptr); }

int LinuxFiles::OpenRegular(const Place& place, int flags, Descriptor& file) const {
    Note& note = *note_;
    bool created = false;
    flags |= O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
    // Without waiting (a FIFO or a device would block the open until someone came to the
    // other end), never through a link, and made by this call or found: what it made is
    // shared with the door's folder when the run shares what it makes.
    if ((flags & O_CREAT) && IsKeptView() && sysop_->shareMade_) {
        file.Reset(::openat(place.holder.fd, place.leaf.c_str(), flags | O_EXCL, 0666));
        created = file.fd >= 0;
        if (!created && errno == EEXIST) file.Reset(::openat(place.holder.fd, place.leaf.c_str(), flags & ~O_CREAT));
    } else {
        file.Reset(::openat(place.holder.fd, place.leaf.c_str(), flags, 0666));
    }
    if (file.fd < 0) {
        int code = errno;
        // A FIFO nobody reads, a link where a link is refused: what the name is (KindOf)
        // says why, not the machine's words for it.
        if (code == ENXIO || code == ELOOP) return FileErrorCode(code);
        return Noted(note, code);
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) return Noted(note, errno);
    // A node must never hang on a path that someone made something else; and a kept file
    // with a second name somewhere may be another user's file under the door's name.
    if (!S_ISREG(status.st_mode) || (!FollowsLinks() && status.st_nlink > 1)) {
        file.Reset();
        return error::kBadFileNameOrNumber;
    }
    // O_NONBLOCK stays: a regular file's reads and writes, and its flock, never heed it.
    if (created) ShareMade(place, file.fd, status);
    return error::kNone;
}

void LinuxFiles::ShareMade(const Place& place, int fd, const struct stat& status) const {
    struct stat home {};
    if (::fstatat(place.holder.fd, ".", &home, 0) == 0) ShareDescriptor(fd, status, home);
}

int LinuxFiles::OpenName(const std::string& name, int flags, Descriptor& file) const {
    Place place;
    if (int failure = Locate(name, place)) return failure;
    return OpenRegular(place, flags, file);
}

int LinuxFiles::Read(const std::string& name, std::string& bytes) {
    if (int failure = ReadAtMost(name, kLargestWholeRead, bytes)) return failure;
    if (bytes.size() <= kLargestWholeRead) return error::kNone;
    bytes.clear();
    return TooLarge(kLargestWholeRead);
}

int LinuxFiles::TooLarge(std::size_t limit) const {
    note_->reason = "it is larger than the " + SizeText(limit) + " it may be";
    return error::kPathAccess;
}

int LinuxFiles::Write(const std::string& name, std::string_view bytes) {
    Note& note = FreshNote();
    Descriptor file;
    if (int failure = OpenName(name, O_WRONLY | O_CREAT, file)) return failure;
    // Changed only under the lock, so that two nodes never mix their writes. The new
    // bytes go over the old ones and the file is cut to them afterwards: a file written
    // again with much the same content (a scoreboard) keeps its blocks on the disk, and a
    // reader never finds it empty.
    if (int failure = Lock(file.fd, true, note, sysop_->lockWait_, name)) return failure;
    if (int failure = WriteAll(file.fd, bytes, note)) return failure;
    if (::ftruncate(file.fd, static_cast<off_t>(bytes.size())) != 0) return Noted(note, errno);
    return error::kNone;
}

int LinuxFiles::Append(const std::string& name, std::string_view bytes) {
    Note& note = FreshNote();
    Descriptor file;
    if (int failure = OpenName(name, O_WRONLY | O_CREAT | O_APPEND, file)) return failure;
    if (int failure = Lock(file.fd, true, note, sysop_->lockWait_, name)) return failure;
    // Every copy of the door appends under this lock, so the end found now is where these
    // bytes begin.
    struct stat before {};
    if (::fstat(file.fd, &before) != 0) return Noted(note, errno);
    int failure = WriteAll(file.fd, bytes, note);
    // Part of a line (a disk that filled up in the middle of it) would have the next
    // line glued to it: the file goes back to where it ended, whole lines only.
    if (failure != error::kNone)
        while (::ftruncate(file.fd, before.st_size) != 0 && errno == EINTR) {
        }
    return failure;
}

int LinuxFiles::Replace(const std::string& name, std::string_view bytes, bool& inPlace) {
    Note& note = FreshNote();
    inPlace = false;
    // A sysop's link stays: the file it leads to is the one replaced, beside itself.
    Place place;
    if (int failure = Locate(name, place)) return failure;
    // The present file is locked while it is replaced, so that two nodes replace it one
    // after the other; a reader sees the old bytes or the new, never a part.
    Descriptor current;
    int present = OpenRegular(place, O_RDONLY, current);
    if (present != error::kNone && present != error::kFileNotFound) return present;
    mode_t mode = 0;
    if (present == error::kNone) {
        if (int failure = Lock(current.fd, true, note, sysop_->lockWait_, name)) return failure;
        struct stat status {};
        if (::fstat(current.fd, &status) == 0) mode = status.st_mode & 07777;
    }
    note = Note{};  // a file not there yet is no failure
    Place copy = Beside(place, "");
    Descriptor fresh{MakeCopy(place, copy.leaf)};
    if (fresh.fd < 0) {
        int code = errno;
        // A folder the door may not write in, holding a file it may: written in place.
        if (present == error::kNone && (code == EACCES || code == EPERM || code == EROFS)) {
            inPlace = true;
            // The lock goes first: the write takes it again through a descriptor of its own,
            // and two locks of one process on one file wait for each other.
            current.Reset();
            return Write(name, bytes);
        }
        return Noted(note, code);
    }
    ::fchmod(fresh.fd, mode == 0 ? CreationMode() : mode);
    if (present != error::kNone && IsKeptView() && sysop_->shareMade_) {
        struct stat status {};
        if (::fstat(fresh.fd, &status) == 0) ShareMade(place, fresh.fd, status);
    }
    int failure = WriteAll(fresh.fd, bytes, note);
    if (failure == error::kNone &&
        ::renameat(copy.holder.fd, copy.leaf.c_str(), place.holder.fd, place.leaf.c_str()) != 0)
        failure = Noted(note, errno);
    if (failure != error::kNone) ::unlinkat(copy.holder.fd, copy.leaf.c_str(), 0);
    if (failure == error::kNone && view_ != View::kAsWritten) RemoveStaleCopies(place.holder.fd, "." + place.leaf + ".");
    return failure;
}

std::string LinuxFiles::KindOf(const std::string& name) {
    Place place;
    bool refusedLink = false;
    // Only the sysop's view looks through a link at what it points to.
    Note saved = *note_;
    int failure = Locate(name, place, FollowsLinks(), &refusedLink);
    *note_ = saved;
    if (failure) return {};
    struct stat status {};
    if (::fstatat(place.holder.fd, place.leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (S_ISLNK(status.st_mode)) return refusedLink ? "a symbolic link of another user" : "a symbolic link";
    if (S_ISDIR(status.st_mode)) return "a directory";
    if (S_ISFIFO(status.st_mode)) return "a FIFO";
    if (S_ISCHR(status.st_mode)) return "a character device";
    if (S_ISBLK(status.st_mode)) return "a block device";
    if (S_ISSOCK(status.st_mode)) return "a socket";
    if (!FollowsLinks() && status.st_nlink > 1) return "a hard link, one of " + std::to_string(status.st_nlink) + " names of a file";
    return {};
}

int LinuxFiles::Age(const std::string& name, double& seconds) {
    Note& note = FreshNote();
    Place place;
    if (int failure = Locate(name, place)) return failure;
    struct stat status {};
    if (::fstatat(place.holder.fd, place.leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Noted(note, errno);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    seconds = static_cast<double>(now.tv_sec - status.st_mtim.tv_sec) +
              static_cast<double>(now.tv_nsec - status.st_mtim.tv_nsec) / 1e9;
    return error::kNone;
}

int LinuxFiles::Delete(const std::string& name) {
    Note& note = FreshNote();
    // A sysop's link is kept for the file that will be written through it again.
    Place place;
    if (int failure = Locate(name, place)) return failure;
    return ::unlinkat(place.holder.fd, place.leaf.c_str(), 0) == 0 ? error::kNone : Noted(note, errno);
}

int LinuxFiles::ReadAtMost(const std::string& name, std::size_t limit, std::string& bytes) {
    Note& note = FreshNote();
    bytes.clear();
    Descriptor file;
    if (int failure = OpenName(name, O_RDONLY, file)) return failure;
    // The size first: a file larger than the limit costs the limit and a byte, however
    // large it is (or says it is, sparse).
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) return Noted(note, errno);
    std::size_t wanted = limit == SIZE_MAX ? limit : limit + 1;
    bytes.resize(std::min<std::size_t>(wanted, static_cast<std::size_t>(status.st_size) + 1));
    std::size_t got = 0;
    while (got < wanted) {
        if (got == bytes.size()) bytes.resize(std::min(wanted, std::max<std::size_t>(bytes.size() * 2, 8192)));
        ssize_t read = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (read < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            return Noted(note, errno);
        }
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return error::kNone;
}

int LinuxFiles::CreateNew(const std::string& name, std::string_view bytes) {
    Note& note = FreshNote();
    Place place;
    if (int failure = Locate(name, place)) return failure;
    Descriptor file{::openat(place.holder.fd, place.leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666)};
    if (file.fd < 0) return Noted(note, errno);
    if (IsKeptView() && sysop_->shareMade_) {
        struct stat status {};
        if (::fstat(file.fd, &status) == 0) ShareMade(place, file.fd, status);
    }
    return WriteAll(file.fd, bytes, note);
}

int LinuxFiles::CreateWholeAt(const std::string& name, const std::function<int(int fd)>& fill) {
    Note& note = FreshNote();
    Place place;
    if (int failure = Locate(name, place)) return failure;
    // A name that is taken is told before anything is written; whatever it is (a file,
    // a link, a FIFO), it stays as it is.
    struct stat status {};
    if (::fstatat(place.holder.fd, place.leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return error::kFileAlreadyExists;
    // Written under a name of its own first: a node killed part way leaves no file of
    // the real name, only an unfinished copy, which a later creation of that name clears.
    Place copy = Beside(place, "");
    Descriptor fresh{MakeCopy(place, copy.leaf)};
    if (fresh.fd < 0) return Noted(note, errno);
    ::fchmod(fresh.fd, CreationMode());
    if (IsKeptView() && sysop_->shareMade_ && ::fstat(fresh.fd, &status) == 0) ShareMade(place, fresh.fd, status);
    int failure = fill(fresh.fd);
    // On the disk before it has its name, and the name on the disk before the call
    // returns: what such a file keeps (the month that ended) is often emptied from its
    // only other place right after, and a power cut must not take both.
    if (failure == error::kNone && ::fsync(fresh.fd) != 0) failure = Noted(note, errno);
    if (failure == error::kNone) failure = PublishNew(copy, place, note);
    if (failure != error::kNone) {
        ::unlinkat(copy.holder.fd, copy.leaf.c_str(), 0);
        return failure;
    }
    Descriptor holder{OpenFolderOfPlace(place)};
    if (holder.fd >= 0) ::fsync(holder.fd);
    RemoveStaleCopies(place.holder.fd, "." + place.leaf + ".");
    return error::kNone;
}

int LinuxFiles::CreateNewWhole(const std::string& name, const std::function<int(const PartWriter& write)>& fill) {
    return CreateWholeAt(name, [&](int fd) {
        return fill([&](std::string_view bytes) { return WriteAll(fd, bytes, *note_); });
    });
}

namespace {

// The count first bytes of from written to to.
int CopyFileBytes(int from, int to, std::int64_t count, Note& note) {
    // In the kernel where the file systems allow it (no pass through user space, or a
    // shared extent); where they do not (another file system, an old kernel, a file that
    // is no regular one there), read and written.
    off_t offset = 0;
    bool inKernel = true;
    std::string block;
    while (offset < count) {
        std::size_t left = static_cast<std::size_t>(count - offset);
        if (inKernel) {
            ssize_t copied = ::copy_file_range(from, &offset, to, nullptr, left, 0);
            if (copied > 0) continue;
            if (copied == 0) break;  // the file ended sooner
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF)
                return Noted(note, errno);
            inKernel = false;
        }
        block.resize(std::min<std::size_t>(left, std::size_t{1} << 20));
        ssize_t got = ::pread(from, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Noted(note, errno);
        if (got == 0) break;
        if (int failure = WriteAll(to, std::string_view(block.data(), static_cast<std::size_t>(got)), note))
            return failure;
        offset += got;
    }
    return error::kNone;
}

}  // namespace

int LinuxFiles::CreateNewCopy(const std::string& name, RecordFile& from) {
    auto* open = dynamic_cast<LinuxRecordFile*>(&from);
    std::int64_t size = from.Size();
    return CreateWholeAt(name, [&](int fd) {
        if (open != nullptr) return CopyFileBytes(open->Descriptor(), fd, size, *note_);
        std::string bytes;
        for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(bytes.size())) {
            if (int failure = from.ReadAt(at, std::size_t{1} << 20, bytes)) return failure;
            if (bytes.empty()) break;
            if (int failure = WriteAll(fd, bytes, *note_)) return failure;
        }
        return static_cast<int>(error::kNone);
    });
}

int LinuxFiles::List(const std::string& folder, std::vector<std::string>& names) {
    Note& note = FreshNote();
    names.clear();
    // The folder named is the one listed, through a trusted link too: what is done to
    // the names in it is done without following any.
    Place place;
    if (int failure = Locate(folder, place, true, nullptr)) return failure;
    int listing = OpenPlaceAsFolder(place);
    if (listing < 0) return Noted(note, errno);
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return Noted(note, errno);
    }
    while (dirent* entry = ::readdir(entries)) {
        std::string leaf = entry->d_name;
        if (leaf != "." && leaf != "..") names.push_back(leaf);
    }
    ::closedir(entries);
    return error::kNone;
}

int LinuxFiles::Rename(const std::string& from, const std::string& to) {
    Note& note = FreshNote();
    Place source, target;
    if (int failure = Locate(from, source, false, nullptr)) return failure;
    if (int failure = Locate(to, target, false, nullptr)) return failure;
    return PublishNew(source, target, note);
}

int LinuxFiles::MakeFolder(const std::string& name) {
    Note& note = FreshNote();
    Place place;
    if (int failure = Locate(name, place, false, nullptr)) return failure;
    if (::mkdirat(place.holder.fd, place.leaf.c_str(), 0777) == 0) return error::kNone;
    int code = errno;
    if (code != EEXIST) return Noted(note, code);
    // There already: a folder, or a trusted link to one (a sysop's), and nothing else.
    Place there;
    bool refused = false;
    if (FindPlace(PathOf(name), RulesFor(PathOf(name), true), there, refused, sysop_->folders_.get()) == 0) {
        Descriptor folder{OpenPlaceAsFolder(there)};
        if (folder.fd >= 0) return error::kNone;
    }
    return Noted(note, code);
}

int LinuxFiles::WorkOnRecords(const std::string& name, int flags, bool exclusive,
                              const std::function<int(RecordFile&)>& work) {
    Note& note = FreshNote();
    Descriptor file;
    if (int failure = OpenName(name, flags, file)) return failure;
    if (int failure = Lock(file.fd, exclusive, note, sysop_->lockWait_, name)) return failure;
    int errnoNote = 0;
    LinuxRecordFile records(file.fd, errnoNote);
    int result = work(records);
    if (errnoNote) note.errnoValue = errnoNote;
    return result;
}

int LinuxFiles::WithRecords(const std::string& name, bool exclusive, const std::function<int(RecordFile&)>& work) {
    return WorkOnRecords(name, O_RDWR | O_CREAT, exclusive, work);
}

int LinuxFiles::ReadRecords(const std::string& name, const std::function<int(RecordFile&)>& work) {
    // Never for writing: reading needs only the right to read.
    return WorkOnRecords(name, O_RDONLY, false, work);
}

int LinuxFiles::WithLock(const std::string& name, const std::function<int()>& work) {
    Note& note = FreshNote();
    Descriptor file;
    // A lock wants no right to write: a user who may only read the file takes it too.
    if (int failure = OpenName(name, O_RDONLY | O_CREAT, file)) return failure;
    int locked = Lock(file.fd, true, note, sysop_->lockWait_, name);
    return locked ? locked : work();
}

int LinuxFiles::ClaimKey(const std::string& name, std::uint64_t key, std::unique_ptr<Claim>& claim) {
    Note& note = FreshNote();
    claim.reset();
    Descriptor file;
    if (int failure = OpenName(name, O_RDWR | O_CREAT, file)) return failure;
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    // Any offset a file may have: the lock file itself stays empty.
    byte.l_start = static_cast<off_t>(key >> 2);
    byte.l_len = 1;
    while (::fcntl(file.fd, F_OFD_SETLK, &byte) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return error::kFileAlreadyExists;
        return Noted(note, errno);
    }
    claim = std::make_unique<HeldByte>(std::exchange(file.fd, -1));
    return error::kNone;
}

int LinuxFiles::ShareWithFolder(const std::string& name, const std::string& folder) {
    Note& note = FreshNote();
    Place home, place;
    if (int failure = Locate(folder, home, true, nullptr)) return failure;
    if (int failure = Locate(name, place)) return failure;
    struct stat homeStatus {}, status {};
    if (::fstatat(home.holder.fd, home.leaf.c_str(), &homeStatus, AT_SYMLINK_NOFOLLOW) != 0) return Noted(note, errno);
    // The owner and the mode are changed through a descriptor of the name itself: a link
    // that another user left in its place is never followed to a file of root's.
    Descriptor file{::openat(place.holder.fd, place.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return errno == ELOOP ? error::kBadFileNameOrNumber : Noted(note, errno);
    if (::fstat(file.fd, &status) != 0) return Noted(note, errno);
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return error::kBadFileNameOrNumber;
    if (S_ISREG(status.st_mode) && !FollowsLinks() && status.st_nlink > 1) return error::kBadFileNameOrNumber;
    ShareDescriptor(file.fd, status, homeStatus);
    return error::kNone;
}

bool LinuxFiles::FolderOwnerCanTake(const std::string& name, const std::string& folder) {
    Place home, place;
    Note saved = *note_;
    bool located = Locate(folder, home, true, nullptr) == error::kNone && Locate(name, place) == error::kNone;
    *note_ = saved;
    if (!located) return false;
    struct stat homeStatus {}, status {}, holder {};
    if (::fstatat(home.holder.fd, home.leaf.c_str(), &homeStatus, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(place.holder.fd, place.leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(place.holder.fd, ".", &holder, 0) != 0)
        return false;
    return OwnerCanTake(homeStatus, status, holder);
}

}  // namespace craps
