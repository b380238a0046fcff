#pragma once

// A small file system of its own, mounted on a folder for the length of a test, to fill
// up on purpose. Only root may mount one; elsewhere the test says so and skips.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/door_fixture.h"

namespace craps::testing {

class SmallDisk {
public:
    explicit SmallDisk(const std::string& size) {
        if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace craps::testing
