#pragma once

#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Test bodies run in a child process: one that may hang (a FIFO waited on), or one that acts as a user
// whom file modes bind.
namespace testsupport {

// The user the tests act as in a child process: themselves, or "nobody" when they run as root, who
// would read any file.
struct TestUser {
    bool root = ::geteuid() == 0;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    TestUser() {
        if (root) {
            const passwd* nobody = ::getpwnam("nobody");
            uid = nobody != nullptr ? nobody->pw_uid : 65534;
            gid = nobody != nullptr ? nobody->pw_gid : 65534;
        }
    }
};

// The exit code of runAsTestUser when the privileges cannot be dropped (root in a container without that
// user, say): the test cannot be made there.
constexpr int kCannotDrop = 2;

// Runs body in a child process, its stderr silenced, and gives its exit code: -1 when it did not end
// within 30 seconds.
inline int runInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::_exit(body());
    }
    int status = 0;
    for (int tries = 0; tries < 3000; ++tries) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// Runs body as runInChild does, as that user: kCannotDrop when the privileges cannot be dropped.
inline int runAsTestUser(const TestUser& user, const std::function<int()>& body) {
    return runInChild([&] {
        if (user.root &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)) {
            return kCannotDrop;
        }
        return body();
    });
}

} // namespace testsupport
