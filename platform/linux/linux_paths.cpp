#include "platform/linux/linux_paths.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <algorithm>
#include <deque>

#include "platform/ascii_text.h"

namespace craps {

namespace {

constexpr int kLinksAtMost = 40;

std::deque<std::string> PartsOf(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = slash + 1;
    }
    return parts;
}

// What a link holds, read through a descriptor of the link itself, so that the link read
// is the one whose owner was looked at.
int LinkText(int link, std::string& text) {
    text.assign(4096, '\0');
    ssize_t length = ::readlinkat(link, "", text.data(), text.size());
    if (length < 0) return errno;
    if (length == 0 || static_cast<std::size_t>(length) == text.size()) return ENAMETOOLONG;
    text.resize(static_cast<std::size_t>(length));
    return 0;
}

// Takes a link at part of the folder at: when it is one and trusted, its target's parts go
// in front of the rest (from the root for an absolute target), and true is returned.
// Sets failure when it is a link not to be followed, or when it cannot be read.
bool FollowLink(Folder& at, const std::string& part, std::deque<std::string>& rest, int& hops, int& failure,
                bool& refusedLink) {
    // A look first, which costs a folder one call: a name made a link after it is refused
    // by the open that follows, which never follows one.
    struct stat status {};
    if (::fstatat(at.fd, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode)) return false;
    Descriptor link{::openat(at.fd, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
    if (link.fd < 0 || ::fstat(link.fd, &status) != 0 || !S_ISLNK(status.st_mode)) return false;
    if (!TrustedLink(status)) {
        refusedLink = true;
        failure = ELOOP;
        return false;
    }
    if (++hops > kLinksAtMost) {
        failure = ELOOP;
        return false;
    }
    std::string target;
    if ((failure = LinkText(link.fd, target))) return false;
    if (target[0] == '/') {
        at.Own(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (at.fd < 0) {
            failure = errno;
            return false;
        }
    }
    std::deque<std::string> parts = PartsOf(target);
    rest.insert(rest.begin(), parts.begin(), parts.end());
    return true;
}

// The name in the folder that is the part without regard to case, or the part itself.
std::string AnyCase(int folder, const std::string& part) {
    struct stat status {};
    if (::fstatat(folder, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return part;
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return part;
    DIR* names = ::fdopendir(listing);
    if (names == nullptr) {
        ::close(listing);
        return part;
    }
    std::string found = part;
    while (dirent* entry = ::readdir(names)) {
        if (SameLetters(entry->d_name, part)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(names);
    return found;
}

}  // namespace

bool TrustedLink(const struct stat& link) { return link.st_uid == 0 || link.st_uid == ::geteuid(); }

int FolderCache::Find(const std::string& path) {
    for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
        if (kept->first != path) continue;
        int fd = kept->second.fd;
        if (kept + 1 != kept_.end()) std::rotate(kept, kept + 1, kept_.end());
        return fd;
    }
    return -1;
}

int FolderCache::Keep(const std::string& path, Descriptor folder) {
    if (kept_.size() == kKept) kept_.erase(kept_.begin());
    kept_.emplace_back(path, std::move(folder));
    return kept_.back().second.fd;
}

int FindPlace(const std::string& path, const PathRules& rules, Place& place, bool& refusedLink, FolderCache* cache) {
    refusedLink = false;
    if (path.empty()) return ENOENT;
    std::deque<std::string> rest = PartsOf(path);
    // The holding folder's path as the parts spell it, for the cache.
    std::string key = path[0] == '/' ? "/" : ".";
    for (std::size_t part = 0; part + 1 < rest.size(); ++part) key += (part || path[0] != '/' ? "/" : "") + rest[part];
    key += "\n" + std::to_string(rules.strictParts);
    Folder at;
    bool walked = false;  // the holding folder reached, and the key is what it stands for
    if (cache && rest.size() > 0) {
        if (int kept = cache->Find(key); kept >= 0) {
            at.Borrow(kept);
            rest.erase(rest.begin(), rest.end() - 1);
            walked = true;
        }
    }
    if (!walked && path[0] == '/') {
        at.Own(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (at.fd < 0) return errno;
    } else if (!walked) {
        at.Borrow(AT_FDCWD);  // the working directory, which no one can swap under the run
    }
    int hops = 0, failure = 0;
    while (!rest.empty()) {
        std::string part = std::move(rest.front());
        rest.pop_front();
        if (rest.empty()) {
            if (cache && !walked && at.own.fd >= 0) at.Borrow(cache->Keep(key, std::move(at.own)));
            walked = true;
            if (rules.anyCase && part != "..") part = AnyCase(at.fd, part);
            if (rules.followLast && rules.strictParts == 0 && FollowLink(at, part, rest, hops, failure, refusedLink)) {
                if (rest.empty()) rest.push_back(".");
                continue;
            }
            // A link the rules do not follow is the caller's to refuse (refusedLink says
            // when another user's was); a trusted one that could not be read is no place.
            if (failure && !refusedLink) return failure;
            place.holder = std::move(at);
            place.leaf = part;
            return 0;
        }
        if (part == ".." && rest.size() + 1 <= rules.strictParts) return ENOENT;  // no way out from below
        int next = ::openat(at.fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            at.Own(next);
            continue;
        }
        int code = errno;
        if (code != ENOTDIR && code != ELOOP) return code;
        // The parts left (this one with them) below a folder another program keeps: a
        // link there is no folder, whoever made it.
        if (rest.size() + 1 <= rules.strictParts) {
            struct stat status {};
            bool link = ::fstatat(at.fd, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
            return link ? ELOOP : code;
        }
        if (!FollowLink(at, part, rest, hops, failure, refusedLink)) return failure ? failure : code;
    }
    place.holder = std::move(at);
    place.leaf = ".";
    return 0;
}

int OpenFolderOfPlace(const Place& place) {
    return ::openat(place.holder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenPlaceAsFolder(const Place& place) {
    return ::openat(place.holder.fd, place.leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace craps
