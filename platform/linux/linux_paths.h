#pragma once

// Paths taken one part at a time: the folder that holds a name is opened through each of
// its parts with openat and O_NOFOLLOW, so that a link on the way is seen for what it is
// and followed only when no other user could have left it. What is then done to the file
// is done through that folder's descriptor (openat, renameat, unlinkat) or the file's own
// (fchown, fchmod): a link swapped in after the look leads nowhere.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace craps {

// A descriptor, closed on every way out of a scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd, -1));
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }
    void Reset(int descriptor = -1) {
        if (fd >= 0) ::close(fd);
        fd = descriptor;
    }
};

// Whether a link may be followed: one the running user made, or root. Another user's link
// (binkd's user's, the web server's) is what a hostile one of them would leave.
bool TrustedLink(const struct stat& link);

// A folder open for a walk: by a descriptor of its own, or by one a FolderCache keeps.
struct Folder {
    Descriptor own;
    int fd = -1;
    void Own(int descriptor) {
        own.Reset(descriptor);
        fd = descriptor;
    }
    void Borrow(int descriptor) {
        own.Reset();
        fd = descriptor;
    }
};

// Where a name is: the folder that holds it, open (O_PATH), and its last part there. The
// last part is "." for a path that names a folder and nothing in it ("/", ".").
struct Place {
    Folder holder;
    std::string leaf;
};

// The folders a run found last, by their paths as written: a hub that works in the boxes
// of thousands of members walks each box's path once, not once for every call. A folder
// found is kept as it was found, so one swapped for a link afterwards changes nothing.
class FolderCache {
public:
    // The folder kept for the path, or -1.
    int Find(const std::string& path);
    // Keeps the folder for the path (the oldest of those kept goes) and gives its descriptor.
    int Keep(const std::string& path, Descriptor folder);

private:
    static constexpr std::size_t kKept = 16;
    std::vector<std::pair<std::string, Descriptor>> kept_;  // the latest last
};

// How a path is taken.
struct PathRules {
    bool followLast = false;  // a trusted link in the last part leads on (the sysop's own links)
    bool anyCase = false;     // a last part not there as written is looked for without regard to case
    // How many parts at the path's end are taken as they are, no link followed (those
    // below a folder another program keeps).
    std::size_t strictParts = 0;
};

// Finds path's place, through its parts one at a time; a trusted link on the way is
// followed, at most 40 of them. Returns 0, or the errno of the failure: ELOOP for a link
// that is not followed (refusedLink then says so), ENOTDIR or ENOENT for a part that is no
// folder or none.
// With a cache, the folder holding the last part is looked for there first, and kept there.
int FindPlace(const std::string& path, const PathRules& rules, Place& place, bool& refusedLink,
              FolderCache* cache = nullptr);

// The place's folder opened for its names (getdents) or its owner and mode (fchown).
int OpenFolderOfPlace(const Place& place);
// The place's own name opened as a folder, without following a link: for listing it.
int OpenPlaceAsFolder(const Place& place);

}  // namespace craps
