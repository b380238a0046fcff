#include "platform/linux/linux_user.h"

#include "platform/linux/linux_sharing.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace craps {

namespace {

std::string UserName(uid_t user) {
    struct passwd* entry = ::getpwuid(user);
    return entry ? entry->pw_name : std::to_string(user);
}

std::string GroupName(gid_t group) {
    struct group* entry = ::getgrgid(group);
    return entry ? entry->gr_name : std::to_string(group);
}

RunAs Failed(const std::string& what) {
    return {false, {}, what + " failed (" + std::strerror(errno) + ")"};
}

}  // namespace

RunAs TakeOnTheFolderOwner(const std::string& folder) {
    if (::geteuid() != 0 && ::getuid() != 0) return {};
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return Failed("looking at the door's folder " + folder);
    const std::string who = UserName(status.st_uid) + ":" + GroupName(status.st_gid);
    if (status.st_uid == 0) return {};  // root's own folder: root it stays
    // The groups as the owner's login has them, and the folder's group among them.
    std::vector<gid_t> groups{status.st_gid};
    for (gid_t group : GroupsOf(status.st_uid))
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    if (::setgroups(groups.size(), groups.data()) != 0) return Failed("taking on the groups of " + who);
    if (::setresgid(status.st_gid, status.st_gid, status.st_gid) != 0) return Failed("taking on the group of " + who);
    if (::setresuid(status.st_uid, status.st_uid, status.st_uid) != 0) return Failed("taking on the user " + who);
    // No way back: a run that could become root again could be made to.
    if (::setuid(0) == 0 || ::geteuid() == 0) {
        errno = EPERM;
        return Failed("giving up root");
    }
    return {true, "ran as " + who + ", the owner of the door's folder, for root", {}};
}

}  // namespace craps
