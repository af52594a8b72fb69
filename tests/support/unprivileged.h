// Running a piece of a test without root's privileges, so that file permissions apply to
// it even where the tests run as root (as CI does).
#pragma once

#include <functional>

namespace testsupport {

// The user and group a privileged run drops to: nobody and nogroup.
constexpr unsigned kUnprivilegedId = 65534;

// Runs Body in this process when it is not root. As root, runs it in a forked child that
// first gives up its supplementary groups, then its group and user (kUnprivilegedId);
// the child's failures are printed there and fail the current test here through its exit
// status. Body must not rely on threads of this process, and files it reads must be
// readable by that user.
void RunUnprivileged(const std::function<void()>& Body);

}  // namespace testsupport
