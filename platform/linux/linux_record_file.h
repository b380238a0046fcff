#pragma once

// The player file and its archives as the Linux files open them: records read through a
// buffer, so that a scan of the whole file is one open and a sequential read in large
// blocks (64 KiB at a time, whatever the file's size), not a system call per record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace craps {

class LinuxRecordFile : public RecordFile {
public:
    // The descriptor stays the caller's; a failure's errno is noted in note.
    LinuxRecordFile(int fd, int& note) : fd_(fd), note_(note) {}
    // The open file, for a copy the machine makes without the door (copy_file_range).
    int Descriptor() const { return fd_; }

    std::int64_t Size() override;
    int ReadAt(std::int64_t offset, std::size_t count, std::string& bytes) override;
    int WriteAt(std::int64_t offset, std::string_view bytes) override;
    int Truncate(std::int64_t size) override;

private:
    int ReadDirect(std::int64_t offset, std::size_t count, std::string& bytes);
    int Fill(std::int64_t at);

    static constexpr std::size_t kBlock = 64 * 1024;
    int fd_;
    int& note_;
    std::vector<char> buffer_;
    std::int64_t bufferStart_ = 0;
};

}  // namespace craps
