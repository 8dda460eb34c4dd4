#pragma once

// The tests' ordinary user, for a child process that must not have root's
// rights (root writes any file, so a refusal could never show): nobody, with
// none of root's supplementary groups, as a real ordinary user has none of
// them and one would let it write what it should not. POSIX only.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace tamlo::testing {

constexpr uid_t kOrdinaryUserId = 65534;   // nobody
constexpr gid_t kOrdinaryGroupId = 65534;  // nogroup

// Makes this process the ordinary user when it runs as root; one that is not
// root is ordinary already and stays as it is. The groups go first, then the
// group id, while the process still may change them; the user id last. False
// when any step failed. Allocates nothing: it runs between fork and exec.
inline bool BecomeOrdinaryUser()
{
    if (::geteuid() != 0) {
        return true;
    }
    if (::setgroups(0, nullptr) != 0) {
        return false;
    }
    if (::setgid(kOrdinaryGroupId) != 0) {
        return false;
    }
    return ::setuid(kOrdinaryUserId) == 0;
}

}  // namespace tamlo::testing
