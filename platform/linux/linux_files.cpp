#include "platform/linux/linux_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "platform/ascii_text.h"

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

namespace {

// Closes a descriptor on every way out of a scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Notes the errno of a failure where the call's caller can ask for it in words, and
// gives the door's failure code for it.
int Noted(int& note, int errnoValue) {
    note = errnoValue;
    return FileErrorCode(errnoValue);
}

int WriteAll(int fd, std::string_view bytes, int& note) {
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

// Opens the file without waiting (a FIFO or a device would block the open until someone
// came to the other end) and takes it only when it is a regular file: a node must never
// hang on a path that someone made something else.
int OpenRegular(const std::string& path, int flags, Descriptor& file, int& note) {
    file.fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (file.fd < 0) {
        int code = errno;
        // A FIFO nobody reads, a link where a link is refused: what the name is (KindOf)
        // says why, not the machine's words for it.
        if (code == ENXIO || code == ELOOP) return FileErrorCode(code);
        return Noted(note, code);
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) return Noted(note, errno);
    if (!S_ISREG(status.st_mode)) return error::kBadFileNameOrNumber;
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    return error::kNone;
}

// Takes the file's lock. With a wait, a lock that another program holds is tried again
// after each of its sleeps, so that the door watches its caller meanwhile; without one
// the call blocks until the lock is free.
int Lock(int fd, bool exclusive, int& note, const Files::LockWait& wait, const std::string& name) {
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

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Where a sysop's path leads when it is a link, or a chain of them, each read from its
// own folder: the file it stands for, there or not yet. A sysop who links a scoreboard
// into the BBS's text folder wants that file rewritten, not the link made a file.
std::string LinkTarget(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(4096, '\0');
        ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return path;
        target.resize(static_cast<std::size_t>(length));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;  // links in a circle: the open says so
}

// A record file read through a buffer: a scan of the whole file is one open and a
// sequential read in large blocks, not a system call per record.
class LinuxRecordFile : public RecordFile {
public:
    LinuxRecordFile(int fd, int& note) : fd_(fd), note_(note) {}
    int Descriptor() const { return fd_; }

    std::int64_t Size() override {
        struct stat status {};
        return ::fstat(fd_, &status) == 0 ? status.st_size : 0;
    }

    int ReadAt(std::int64_t offset, std::size_t count, std::string& bytes) override {
        if (count >= kBlock / 2) return ReadDirect(offset, count, bytes);
        bytes.clear();
        while (bytes.size() < count) {
            std::int64_t at = offset + static_cast<std::int64_t>(bytes.size());
            if (at < bufferStart_ || at >= bufferStart_ + static_cast<std::int64_t>(buffer_.size())) {
                if (int failure = Fill(at)) return failure;
                if (buffer_.empty()) break;  // end of file
            }
            std::size_t from = static_cast<std::size_t>(at - bufferStart_);
            std::size_t take = std::min(count - bytes.size(), buffer_.size() - from);
            bytes.append(buffer_.data() + from, take);
        }
        return error::kNone;
    }

    int WriteAt(std::int64_t offset, std::string_view bytes) override {
        buffer_.clear();  // what was read ahead may be stale now
        while (!bytes.empty()) {
            ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), offset);
            if (written < 0) {
                if (errno == EINTR) continue;
                return Noted(note_, errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
            offset += written;
        }
        return error::kNone;
    }

    int Truncate(std::int64_t size) override {
        buffer_.clear();
        while (::ftruncate(fd_, size) != 0)
            if (errno != EINTR) return Noted(note_, errno);
        return error::kNone;
    }

private:
    // A large read goes straight into the caller's string, which a scan reuses from one
    // block to the next: each byte of the file is copied once, as by a plain read.
    int ReadDirect(std::int64_t offset, std::size_t count, std::string& bytes) {
        bytes.resize(count);
        std::size_t got = 0;
        while (got < count) {
            ssize_t read = ::pread(fd_, bytes.data() + got, count - got, offset + static_cast<std::int64_t>(got));
            if (read < 0 && errno == EINTR) continue;
            if (read < 0) {
                bytes.clear();
                return Noted(note_, errno);
            }
            if (read == 0) break;  // end of file
            got += static_cast<std::size_t>(read);
        }
        bytes.resize(got);
        return error::kNone;
    }

    int Fill(std::int64_t at) {
        buffer_.resize(kBlock);
        ssize_t got = 0;
        do got = ::pread(fd_, buffer_.data(), kBlock, at);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            buffer_.clear();
            return Noted(note_, errno);
        }
        buffer_.resize(static_cast<std::size_t>(got));
        bufferStart_ = at;
        return error::kNone;
    }

    static constexpr std::size_t kBlock = 64 * 1024;
    int fd_;
    int& note_;
    std::vector<char> buffer_;
    std::int64_t bufferStart_ = 0;
};

}  // namespace

LinuxFiles::LinuxFiles(std::string directory)
    : directory_(directory),
      lastErrno_(std::make_shared<int>(0)),
      keptView_(new LinuxFiles(directory, lastErrno_, View::kKept, this)),
      asWrittenView_(new LinuxFiles(std::move(directory), lastErrno_, View::kAsWritten, this)) {}

LinuxFiles::LinuxFiles(std::string directory, std::shared_ptr<int> lastErrno, View view, LinuxFiles* sysop)
    : directory_(std::move(directory)), lastErrno_(std::move(lastErrno)), view_(view), sysop_(sysop) {}

Files& LinuxFiles::Kept() { return *sysop_->keptView_; }

Files& LinuxFiles::AsWritten() { return *sysop_->asWrittenView_; }

std::string LinuxFiles::LastFailureReason() const { return *lastErrno_ ? std::strerror(*lastErrno_) : ""; }

int& LinuxFiles::FreshNote() const {
    *lastErrno_ = 0;
    return *lastErrno_;
}

int LinuxFiles::OpenFlags() const { return FollowsLinks() ? 0 : O_NOFOLLOW; }

std::string LinuxFiles::Resolve(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    std::string path = (name[0] == '/' || directory_ == ".") ? name : directory_ + "/" + name;
    if (view_ == View::kAsWritten) return path;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return path;

    std::size_t slash = path.rfind('/');
    std::string folder = FolderOf(path);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty()) return path;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return path;
    std::string found = path;
    while (dirent* entry = ::readdir(listing)) {
        if (SameLetters(entry->d_name, leaf)) {
            found = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

int LinuxFiles::Read(const std::string& name, std::string& bytes) {
    return ReadAtMost(name, std::numeric_limits<std::size_t>::max(), bytes);
}

int LinuxFiles::Write(const std::string& name, std::string_view bytes) {
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{-1};
    if (int failure = OpenRegular(path, O_WRONLY | O_CREAT | OpenFlags(), file, note)) return failure;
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
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{-1};
    if (int failure = OpenRegular(path, O_WRONLY | O_CREAT | O_APPEND | OpenFlags(), file, note)) return failure;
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

namespace {

// The unfinished copies that a node killed in the middle of a replace left behind; one
// younger than a minute may still be another node's at work.
void RemoveStaleCopies(const std::string& folder, const std::string& prefix) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    time_t now = ::time(nullptr);
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string path = folder + "/" + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && now - status.st_mtime > 60)
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

}  // namespace

int LinuxFiles::Replace(const std::string& name, std::string_view bytes, bool& inPlace) {
    int& note = FreshNote();
    inPlace = false;
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    // A sysop's link stays: the file it leads to is the one replaced, beside itself.
    if (FollowsLinks()) path = LinkTarget(path);
    // The present file is locked while it is replaced, so that two nodes replace it one
    // after the other; a reader sees the old bytes or the new, never a part.
    Descriptor current{-1};
    int present = OpenRegular(path, O_RDONLY | OpenFlags(), current, note);
    if (present != error::kNone && present != error::kFileNotFound) return present;
    mode_t mode = 0;
    if (present == error::kNone) {
        if (int failure = Lock(current.fd, true, note, sysop_->lockWait_, name)) return failure;
        struct stat status {};
        if (::fstat(current.fd, &status) == 0) mode = status.st_mode & 07777;
    }
    note = 0;  // a file not there yet is no failure
    std::size_t slash = path.rfind('/');
    std::string folder = FolderOf(path);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "/." + leaf + ".XXXXXX";
    Descriptor fresh{::mkstemp(temporary.data())};
    if (fresh.fd < 0) {
        int code = errno;
        // A folder the door may not write in, holding a file it may: written in place.
        if (present == error::kNone && (code == EACCES || code == EPERM || code == EROFS)) {
            inPlace = true;
            // The lock goes first: the write takes it again through a descriptor of its own,
            // and two locks of one process on one file wait for each other.
            ::close(current.fd);
            current.fd = -1;
            return Write(name, bytes);
        }
        return Noted(note, code);
    }
    ::fcntl(fresh.fd, F_SETFD, FD_CLOEXEC);
    if (mode == 0) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fresh.fd, mode);
    int failure = WriteAll(fresh.fd, bytes, note);
    if (failure == error::kNone && ::rename(temporary.c_str(), path.c_str()) != 0) failure = Noted(note, errno);
    if (failure != error::kNone) ::unlink(temporary.c_str());
    if (failure == error::kNone && view_ != View::kAsWritten) RemoveStaleCopies(folder, "." + leaf + ".");
    return failure;
}

std::string LinuxFiles::KindOf(const std::string& name) {
    std::string path = Resolve(name);
    struct stat status {};
    // Only the sysop's view looks through a link at what it points to.
    auto look = FollowsLinks() ? ::stat : ::lstat;
    if (path.empty() || look(path.c_str(), &status) != 0) return {};
    if (S_ISLNK(status.st_mode)) return "a symbolic link";
    if (S_ISDIR(status.st_mode)) return "a directory";
    if (S_ISFIFO(status.st_mode)) return "a FIFO";
    if (S_ISCHR(status.st_mode)) return "a character device";
    if (S_ISBLK(status.st_mode)) return "a block device";
    if (S_ISSOCK(status.st_mode)) return "a socket";
    return {};
}

int LinuxFiles::Age(const std::string& name, double& seconds) {
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    struct stat status {};
    auto look = FollowsLinks() ? ::stat : ::lstat;
    if (look(path.c_str(), &status) != 0) return Noted(note, errno);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    seconds = static_cast<double>(now.tv_sec - status.st_mtim.tv_sec) +
              static_cast<double>(now.tv_nsec - status.st_mtim.tv_nsec) / 1e9;
    return error::kNone;
}

int LinuxFiles::Delete(const std::string& name) {
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    // A sysop's link is kept for the file that will be written through it again.
    if (FollowsLinks()) path = LinkTarget(path);
    return ::unlink(path.c_str()) == 0 ? error::kNone : Noted(note, errno);
}

int LinuxFiles::ReadAtMost(const std::string& name, std::size_t limit, std::string& bytes) {
    int& note = FreshNote();
    bytes.clear();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{-1};
    if (int failure = OpenRegular(path, O_RDONLY | OpenFlags(), file, note)) return failure;
    char block[8192];
    while (bytes.size() <= limit) {
        std::size_t left = limit - bytes.size();  // one byte more is read, to tell a larger file
        std::size_t wanted = left < sizeof block ? left + 1 : sizeof block;
        ssize_t got = ::read(file.fd, block, wanted);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Noted(note, errno);
        }
        if (got == 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return error::kNone;
}

int LinuxFiles::CreateNew(const std::string& name, std::string_view bytes) {
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | OpenFlags(), 0666)};
    if (file.fd < 0) return Noted(note, errno);
    return WriteAll(file.fd, bytes, note);
}

namespace {

// Gives a finished copy the name only while no file has it: an archive of the same name,
// or a link someone left in its place, is never put over.
int PublishNew(const std::string& from, const std::string& to, int& note) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return error::kNone;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Noted(note, errno);
    // A file system that cannot rename that way: a second name, which link never puts
    // over a file either, and the unfinished name goes.
    if (::link(from.c_str(), to.c_str()) != 0) return Noted(note, errno);
    ::unlink(from.c_str());
    return error::kNone;
}

}  // namespace

namespace {

// Creates the file at path only when there is none, from what fill writes on its
// descriptor: see CreateNewWhole.
int CreateWholeAt(const std::string& path, const std::function<int(int fd)>& fill, int& note) {
    // A name that is taken is told before anything is written; whatever it is (a file,
    // a link, a FIFO), it stays as it is.
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return error::kFileAlreadyExists;
    std::size_t slash = path.rfind('/');
    std::string folder = FolderOf(path);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    // Written under a name of its own first: a node killed part way leaves no file of
    // the real name, only an unfinished copy, which a later creation of that name clears.
    std::string temporary = folder + "/." + leaf + ".XXXXXX";
    Descriptor fresh{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (fresh.fd < 0) return Noted(note, errno);
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fresh.fd, 0666 & ~mask);
    int failure = fill(fresh.fd);
    // On the disk before it has its name, and the name on the disk before the call
    // returns: what such a file keeps (the month that ended) is often emptied from its
    // only other place right after, and a power cut must not take both.
    if (failure == error::kNone && ::fsync(fresh.fd) != 0) failure = Noted(note, errno);
    if (failure == error::kNone) failure = PublishNew(temporary, path, note);
    if (failure != error::kNone) {
        ::unlink(temporary.c_str());
        return failure;
    }
    Descriptor holder{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (holder.fd >= 0) ::fsync(holder.fd);
    RemoveStaleCopies(folder, "." + leaf + ".");
    return error::kNone;
}

}  // namespace

int LinuxFiles::CreateNewWhole(const std::string& name, const std::function<int(const PartWriter& write)>& fill) {
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    return CreateWholeAt(
        path, [&](int fd) { return fill([&](std::string_view bytes) { return WriteAll(fd, bytes, note); }); }, note);
}

namespace {

// The count first bytes of from written to to.
int CopyFileBytes(int from, int to, std::int64_t count, int& note) {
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
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    auto* open = dynamic_cast<LinuxRecordFile*>(&from);
    std::int64_t size = from.Size();
    return CreateWholeAt(
        path,
        [&](int fd) {
            if (open != nullptr) return CopyFileBytes(open->Descriptor(), fd, size, note);
            std::string bytes;
            for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(bytes.size())) {
                if (int failure = from.ReadAt(at, std::size_t{1} << 20, bytes)) return failure;
                if (bytes.empty()) break;
                if (int failure = WriteAll(fd, bytes, note)) return failure;
            }
            return static_cast<int>(error::kNone);
        },
        note);
}

int LinuxFiles::List(const std::string& folder, std::vector<std::string>& names) {
    int& note = FreshNote();
    names.clear();
    std::string path = Resolve(folder);
    if (path.empty()) return error::kBadFileName;
    DIR* listing = ::opendir(path.c_str());
    if (listing == nullptr) return Noted(note, errno);
    while (dirent* entry = ::readdir(listing)) {
        std::string leaf = entry->d_name;
        if (leaf != "." && leaf != "..") names.push_back(leaf);
    }
    ::closedir(listing);
    return error::kNone;
}

int LinuxFiles::Rename(const std::string& from, const std::string& to) {
    int& note = FreshNote();
    std::string source = Resolve(from), target = Resolve(to);
    if (source.empty() || target.empty()) return error::kBadFileName;
    return PublishNew(source, target, note);
}

int LinuxFiles::MakeFolder(const std::string& name) {
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    if (::mkdir(path.c_str(), 0777) == 0) return error::kNone;
    int code = errno;
    struct stat status {};
    if (code == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return error::kNone;
    return Noted(note, code);
}

int LinuxFiles::WithRecords(const std::string& name, bool exclusive,
                            const std::function<int(RecordFile&)>& work) {
    int& note = FreshNote();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{-1};
    if (int failure = OpenRegular(path, O_RDWR | O_CREAT | OpenFlags(), file, note)) return failure;
    if (int failure = Lock(file.fd, exclusive, note, sysop_->lockWait_, name)) return failure;
    LinuxRecordFile records(file.fd, note);
    return work(records);
}

int LinuxFiles::ClaimKey(const std::string& name, std::uint64_t key, std::unique_ptr<Claim>& claim) {
    int& note = FreshNote();
    claim.reset();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{-1};
    if (int failure = OpenRegular(path, O_RDWR | O_CREAT | OpenFlags(), file, note)) return failure;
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

namespace {

// Whether the user may do what the mode's bits of the kind (read 4, write 2, search 1)
// allow to a file of the owner and group: as the owner, as one of the group, or as anyone.
bool Allows(uid_t user, const std::vector<gid_t>& groups, const struct stat& status, mode_t bits) {
    if (user == 0) return true;
    if (status.st_uid == user) return (status.st_mode & (bits << 6)) == (bits << 6);
    if (std::find(groups.begin(), groups.end(), status.st_gid) != groups.end())
        return (status.st_mode & (bits << 3)) == (bits << 3);
    return (status.st_mode & bits) == bits;
}

// The groups the user is in, as its login gives them; looked up once a run, since a hub
// hands hundreds of files to the same user.
const std::vector<gid_t>& GroupsOf(uid_t user) {
    static std::map<uid_t, std::vector<gid_t>> known;
    auto found = known.find(user);
    if (found != known.end()) return found->second;
    std::vector<gid_t>& groups = known[user];
    struct passwd* entry = ::getpwuid(user);
    if (entry == nullptr) return groups;
    groups.resize(64);
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        ::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count);
    }
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return groups;
}

}  // namespace

int LinuxFiles::ShareWithFolder(const std::string& name, const std::string& folder) {
    int& note = FreshNote();
    std::string path = Resolve(name), owner = Resolve(folder);
    if (path.empty() || owner.empty()) return error::kBadFileName;
    if (FollowsLinks()) path = LinkTarget(path);
    struct stat home {}, status {};
    if (::stat(owner.c_str(), &home) != 0) return Noted(note, errno);
    // The owner and the mode are changed through a descriptor of the name itself: a link
    // that another user left in its place is never followed to a file of root's.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return errno == ELOOP ? error::kBadFileNameOrNumber : Noted(note, errno);
    if (::fstat(file.fd, &status) != 0) return Noted(note, errno);
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return error::kBadFileNameOrNumber;
    // Not ours to give, or not a group we are in: the check after says what that costs.
    if (::geteuid() == 0) {
        if (status.st_uid != home.st_uid || status.st_gid != home.st_gid)
            (void)!::fchown(file.fd, home.st_uid, home.st_gid);
    } else if (status.st_gid != home.st_gid) {
        (void)!::fchown(file.fd, static_cast<uid_t>(-1), home.st_gid);
    }
    mode_t shared = S_IRGRP | S_IWGRP | (S_ISDIR(status.st_mode) ? S_IXGRP : 0);
    if ((status.st_mode & shared) != shared) (void)!::fchmod(file.fd, (status.st_mode & 07777) | shared);
    return error::kNone;
}

bool LinuxFiles::FolderOwnerCanTake(const std::string& name, const std::string& folder) {
    std::string path = Resolve(name), owner = Resolve(folder);
    if (path.empty() || owner.empty()) return false;
    if (FollowsLinks()) path = LinkTarget(path);
    struct stat home {}, status {}, holder {};
    if (::stat(owner.c_str(), &home) != 0 || ::lstat(path.c_str(), &status) != 0 ||
        ::stat(FolderOf(path).c_str(), &holder) != 0)
        return false;
    uid_t user = home.st_uid;
    const std::vector<gid_t>& groups = GroupsOf(user);
    bool readable = Allows(user, groups, status, S_ISDIR(status.st_mode) ? 07 : 04);
    // Deleting is the holding folder's to allow; its sticky bit keeps others' files.
    bool deletable = Allows(user, groups, holder, 03) &&
                     (!(holder.st_mode & S_ISVTX) || user == 0 || status.st_uid == user || holder.st_uid == user);
    return readable && deletable;
}

}  // namespace craps
