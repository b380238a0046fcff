#include "platform/linux/linux_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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
    case EBADF: return error::kBadFileNameOrNumber;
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

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return FileErrorCode(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return error::kNone;
}

int Lock(int fd, bool exclusive) {
    while (::flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0)
        if (errno != EINTR) return FileErrorCode(errno);
    return error::kNone;
}

// A record file read through a buffer: a scan of the whole file is one open and a
// sequential read in large blocks, not a system call per record.
class LinuxRecordFile : public RecordFile {
public:
    explicit LinuxRecordFile(int fd) : fd_(fd) {}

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
                return FileErrorCode(errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
            offset += written;
        }
        return error::kNone;
    }

    int Truncate(std::int64_t size) override {
        buffer_.clear();
        while (::ftruncate(fd_, size) != 0)
            if (errno != EINTR) return FileErrorCode(errno);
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
                return FileErrorCode(errno);
            }
            if (read == 0) break;  // end of file
            got += static_cast<std::size_t>(read);
        }
        bytes.resize(got);
        return error::kNone;
    }

    int Fill(std::int64_t at) {
        buffer_.resize(kBlock);
        ssize_t got;
        do got = ::pread(fd_, buffer_.data(), kBlock, at);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            buffer_.clear();
            return FileErrorCode(errno);
        }
        buffer_.resize(static_cast<std::size_t>(got));
        bufferStart_ = at;
        return error::kNone;
    }

    static constexpr std::size_t kBlock = 64 * 1024;
    int fd_;
    std::vector<char> buffer_;
    std::int64_t bufferStart_ = 0;
};

}  // namespace

LinuxFiles::LinuxFiles(std::string directory) : directory_(std::move(directory)) {}

std::string LinuxFiles::Resolve(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    std::string path = (name[0] == '/' || directory_ == ".") ? name : directory_ + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return path;

    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty()) return path;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return path;
    std::string found = path;
    while (dirent* entry = ::readdir(listing)) {
        if (::strcasecmp(entry->d_name, leaf.c_str()) == 0) {
            found = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

int LinuxFiles::Read(const std::string& name, std::string& bytes) {
    bytes.clear();
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return FileErrorCode(errno);
    char block[8192];
    for (;;) {
        ssize_t got = ::read(file.fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) continue;
            return FileErrorCode(errno);
        }
        if (got == 0) return error::kNone;
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

int LinuxFiles::Write(const std::string& name, std::string_view bytes) {
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)};
    if (file.fd < 0) return FileErrorCode(errno);
    // Changed only under the lock, so that two nodes never mix their writes. The new
    // bytes go over the old ones and the file is cut to them afterwards: a file written
    // again with much the same content (a scoreboard) keeps its blocks on the disk, and a
    // reader never finds it empty.
    if (int failure = Lock(file.fd, true)) return failure;
    if (int failure = WriteAll(file.fd, bytes)) return failure;
    if (::ftruncate(file.fd, static_cast<off_t>(bytes.size())) != 0) return FileErrorCode(errno);
    return error::kNone;
}

int LinuxFiles::Append(const std::string& name, std::string_view bytes) {
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666)};
    if (file.fd < 0) return FileErrorCode(errno);
    if (int failure = Lock(file.fd, true)) return failure;
    return WriteAll(file.fd, bytes);
}

int LinuxFiles::Delete(const std::string& name) {
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    return ::unlink(path.c_str()) == 0 ? error::kNone : FileErrorCode(errno);
}

int LinuxFiles::WithRecords(const std::string& name, bool exclusive,
                            const std::function<int(RecordFile&)>& work) {
    std::string path = Resolve(name);
    if (path.empty()) return error::kBadFileName;
    Descriptor file{::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)};
    if (file.fd < 0) return FileErrorCode(errno);
    if (int failure = Lock(file.fd, exclusive)) return failure;
    LinuxRecordFile records(file.fd);
    return work(records);
}

}  // namespace craps
