#include "startup/needed_file.h"

#include "startup/entry.h"

namespace craps {

NeededFile::NeededFile(Door& door, const std::string& path, const std::string& refusal) : door_(door) {
    failure_ = door.files().Read(path, bytes_);
    // A name that no file can have is as good as a missing file.
    bool missing = failure_ == error::kFileNotFound || failure_ == error::kBadFileName;
    if (missing || (failure_ == error::kNone && bytes_.empty())) RefuseStart(door, refusal);
}

bool NeededFile::Take(const DoorFile& file, std::string& bytes) {
    if (failure_ != error::kNone) {
        HandleFileError(door_, failure_, 0, file, CannotBeRead(failure_));
        return false;
    }
    bytes = std::move(bytes_);
    return true;
}

}  // namespace craps
