/*
 * Runs a test body as the unprivileged user by forking when the process is root. The child's gtest
 * failures reach the parent through its exit status: 0 passed, 1 an assertion failed, 2 privileges
 * could not be dropped.
 */
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
bool DropPrivileges()
{
    // Groups and gid go first because after setuid the process can no longer change them. The
    // geteuid check confirms the switch took effect.
    return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedId) == 0 && setuid(kUnprivilegedId) == 0 &&
           geteuid() == kUnprivilegedId;
}
}  // namespace

void RunUnprivileged(const std::function<void()>& Body)
{
    if (geteuid() != 0) {
        Body();
        return;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        if (!DropPrivileges()) {
            std::fprintf(stderr, "cannot drop root's privileges\n");
            std::fflush(nullptr);
            _exit(2);
        }
        Body();
        std::fflush(nullptr);
        // _exit skips the copied process's atexit handlers and static destructors. HasFailure sees
        // the failures recorded in this child.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended by signal " << WTERMSIG(status);
    const int exitCode = WEXITSTATUS(status);
    EXPECT_EQ(exitCode, 0) << "the unprivileged part failed (its messages are above)";
}

}  // namespace testsupport
