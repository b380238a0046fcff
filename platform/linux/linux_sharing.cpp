#include "platform/linux/linux_sharing.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

namespace craps {

namespace {

// Whether the user may do what the mode's bits of the kind (read 4, write 2, search 1)
// allow to a file of the owner and group: as the owner, as one of the group, or as anyone.
bool Allows(uid_t user, const std::vector<gid_t>& groups, const struct stat& status, mode_t bits) {
    if (user == 0) return true;
    if (status.st_uid == user) return (status.st_mode & (bits << 6)) == (bits << 6);
    if (std::find(groups.begin(), groups.end(), status.st_gid) != groups.end())
        return (status.st_mode & (bits << 3)) == (bits << 3);
    return (status.st_mode & bits) == bits;
}

}  // namespace

// Looked up once a run: a hub hands hundreds of files to the same user.
const std::vector<gid_t>& GroupsOf(uid_t user) {
    static std::map<uid_t, std::vector<gid_t>> known;
    auto found = known.find(user);
    if (found != known.end()) return found->second;
    std::vector<gid_t>& groups = known[user];
    struct passwd* entry = ::getpwuid(user);
    if (entry == nullptr) return groups;
    groups.resize(64);
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        ::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count);
    }
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return groups;
}

void ShareDescriptor(int fd, const struct stat& status, const struct stat& home) {
    // Not ours to give, or not a group we are in: the check after says what that costs.
    if (::geteuid() == 0) {
        if (status.st_uid != home.st_uid || status.st_gid != home.st_gid)
            (void)!::fchown(fd, home.st_uid, home.st_gid);
    } else if (status.st_gid != home.st_gid) {
        (void)!::fchown(fd, static_cast<uid_t>(-1), home.st_gid);
    }
    mode_t shared = S_IRGRP | S_IWGRP | (S_ISDIR(status.st_mode) ? S_IXGRP : 0);
    if ((status.st_mode & shared) != shared) (void)!::fchmod(fd, (status.st_mode & 07777) | shared);
}

bool OwnerCanTake(const struct stat& home, const struct stat& status, const struct stat& holder) {
    uid_t user = home.st_uid;
    const std::vector<gid_t>& groups = GroupsOf(user);
    bool readable = Allows(user, groups, status, S_ISDIR(status.st_mode) ? 07 : 04);
    // Deleting is the holding folder's to allow; its sticky bit keeps others' files.
    bool deletable = Allows(user, groups, holder, 03) &&
                     (!(holder.st_mode & S_ISVTX) || user == 0 || status.st_uid == user || holder.st_uid == user);
    return readable && deletable;
}

}  // namespace craps
