/*
 * Splits the handling of a needed file in two: the constructor reads it and refuses the start over
 * a missing or empty one, while any other failure is held for Take to report.
 */
#include "startup/needed_file.h"

#include "startup/entry.h"

namespace craps {

NeededFile::NeededFile(Door& door, const std::string& path, const std::string& refusal) : door_(door) {
    failure_ = door.files().ReadAtMost(path, kNeededFileLimit, bytes_);
    reason_ = door.files().LastFailureReason();
    // Exactly 65536 bytes still pass; 65537 are too many.
    if (failure_ == error::kNone && bytes_.size() > kNeededFileLimit) {
        tooLarge_ = true;
        bytes_.clear();
    }
    // A name that no file can have is as good as a missing file.
    bool missing = failure_ == error::kFileNotFound || failure_ == error::kBadFileName;
    // An oversized file was emptied just above; without the tooLarge_ test it would be refused as
    // empty.
    if (missing || (failure_ == error::kNone && !tooLarge_ && bytes_.empty())) RefuseStart(door, refusal);
}

int NeededFile::Take(const DoorFile& file, std::string& bytes) {
    if (tooLarge_) {
        HandleFileError(door_, error::kIllegalFunctionCall, 0, file,
                        "is larger than " + std::to_string(kNeededFileLimit / 1024) +
                            " KiB, which no such file is; it was not read");
        return error::kIllegalFunctionCall;
    }
    if (failure_ != error::kNone) {
        HandleFileError(door_, failure_, 0, file, CannotBeRead(failure_, reason_));
        return failure_;
    }
    // The bytes are moved out, so only the first call gets them.
    bytes = std::move(bytes_);
    return error::kNone;
}

}  // namespace craps
