/*
 * Reads and writes a file by offset, with no file position to keep. Small reads are served from a
 * block read ahead, which Fill loads starting at the byte wanted; large ones bypass it. Writing
 * and truncating empty that block first, so the next small read goes back to the file. A failed
 * read, write or truncation leaves its errno in the shared note.
 */
#include "platform/linux/linux_record_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/linux_files.h"

namespace craps {

namespace {

int Noted(int& note, int errnoValue) {
    note = errnoValue;
    return FileErrorCode(errnoValue);
}

}  // namespace

std::int64_t LinuxRecordFile::Size() {
    struct stat status {};
    // A failed fstat looks like an empty file and leaves no note.
    return ::fstat(fd_, &status) == 0 ? status.st_size : 0;
}

int LinuxRecordFile::ReadAt(std::int64_t offset, std::size_t count, std::string& bytes) {
    if (count >= kBlock / 2) return ReadDirect(offset, count, bytes);
    bytes.clear();
    while (bytes.size() < count) {
        std::int64_t at = offset + static_cast<std::int64_t>(bytes.size());
        // An empty buffer always fails this test. With bytes 0 to 65535 held, 100 bytes at 65500
        // take 36 from here, then Fill(65536) supplies the other 64.
        if (at < bufferStart_ || at >= bufferStart_ + static_cast<std::int64_t>(buffer_.size())) {
            if (int failure = Fill(at)) return failure;
            // Reading past the end is no failure: bytes just comes back shorter than count.
            if (buffer_.empty()) break;  // end of file
        }
        std::size_t from = static_cast<std::size_t>(at - bufferStart_);
        std::size_t take = std::min(count - bytes.size(), buffer_.size() - from);
        bytes.append(buffer_.data() + from, take);
    }
    return error::kNone;
}

int LinuxRecordFile::WriteAt(std::int64_t offset, std::string_view bytes) {
    buffer_.clear();  // what was read ahead may be stale now
    while (!bytes.empty()) {
        ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Noted(note_, errno);
        }
        // pwrite may take only part; the rest goes out at the advanced offset.
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return error::kNone;
}

int LinuxRecordFile::Truncate(std::int64_t size) {
    buffer_.clear();
    while (::ftruncate(fd_, size) != 0)
        if (errno != EINTR) return Noted(note_, errno);
    return error::kNone;
}

// A large read goes straight into the caller's string, which a scan reuses from one
// block to the next: each byte of the file is copied once, as by a plain read.
int LinuxRecordFile::ReadDirect(std::int64_t offset, std::size_t count, std::string& bytes) {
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

int LinuxRecordFile::Fill(std::int64_t at) {
    buffer_.resize(kBlock);
    ssize_t got = 0;
    do got = ::pread(fd_, buffer_.data(), kBlock, at);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        // Left at full size, the buffer would pass for file data at the old bufferStart_.
        buffer_.clear();
        return Noted(note_, errno);
    }
    buffer_.resize(static_cast<std::size_t>(got));
    bufferStart_ = at;
    return error::kNone;
}

}  // namespace craps
