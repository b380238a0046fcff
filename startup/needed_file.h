#pragma once

// The opening of a file that the start cannot do without: the configuration file and
// the drop file.

#include <string>

#include "common/door.h"
#include "terminal/exits.h"

namespace craps {

class NeededFile {
public:
    // Reads the file whole. One that is missing or empty, or a name that no file can have
    // (an empty path among them), refuses the start with the line.
    NeededFile(Door& door, const std::string& path, const std::string& refusal);
    // The file's bytes. A file that is there but cannot be read goes to the error handler,
    // named as file names it (the door type, say, once it is known), and false.
    bool Take(const DoorFile& file, std::string& bytes);

private:
    Door& door_;
    int failure_ = error::kNone;
    std::string bytes_;
};

}  // namespace craps
