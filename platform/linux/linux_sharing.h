#pragma once

// What the door makes for another program's user (binkd's, which sends what the league
// queues and deletes it after) or for the door folder's owner: the owner and group of the
// folder it is handed to, group read and write, and whether that user can then take it.

#include <sys/stat.h>

#include <vector>

namespace craps {

// Gives the file or folder open as fd, whose status is status, to the owner and group of
// the folder whose status is home: run as root, home's owner and group; else home's group
// when this user is in it. It is made group-readable and group-writable (and searchable, a
// folder). What the machine does not allow is left as it was.
void ShareDescriptor(int fd, const struct stat& status, const struct stat& home);

// Whether home's owner can read what status stands for and delete it from the folder
// whose status is holder (whose sticky bit keeps others' files).
bool OwnerCanTake(const struct stat& home, const struct stat& status, const struct stat& holder);

// The groups the user is in, as its login gives them (none for a user without a login);
// looked up once a run.
const std::vector<gid_t>& GroupsOf(uid_t user);

}  // namespace craps
