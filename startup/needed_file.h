#pragma once

// The opening of a file that the start cannot do without: the configuration file and
// the drop file.

#include <cstddef>
#include <string>

#include "common/door.h"
#include "terminal/exits.h"

namespace craps {

// The most a configuration or drop file may hold. Real ones hold a few hundred bytes; a
// larger one is no such file (a BBS writing the wrong path, a device, a log), and the
// door never reads more of it than this and a byte to tell.
inline constexpr std::size_t kNeededFileLimit = 64 * 1024;

class NeededFile {
public:
    // Reads the file, at most kNeededFileLimit bytes. One that is missing or empty, or a
    // name that no file can have (an empty path among them), refuses the start with the line.
    NeededFile(Door& door, const std::string& path, const std::string& refusal);
    // The file's bytes. A file that is there but cannot be read, or is larger than the
    // limit, goes to the error handler, named as file names it (the door type, say, once
    // it is known), and fails with the code handed to it.
    int Take(const DoorFile& file, std::string& bytes);

private:
    Door& door_;
    int failure_ = error::kNone;
    std::string reason_;  // the machine's words for the failure, read at once
    bool tooLarge_ = false;
    std::string bytes_;
};

}  // namespace craps
