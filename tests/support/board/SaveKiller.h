// Children that save one board after another until they are killed at a random moment
// among their saves, for the tests that show what a kill leaves.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace pcb::test {

// Each kill costs a child; under the sanitizers a child's start takes a hundred times as
// long, so there a trial of Plain kills takes four, which only shows that its code runs
// clean.
constexpr int KillCount([[maybe_unused]] int plain) {
#if defined(__SANITIZE_ADDRESS__)
    return 4;
#elif defined(__has_feature)
    return __has_feature(address_sanitizer) ? 4 : plain;
#else
    return plain;
#endif
}

class SaveKiller {
public:
    explicit SaveKiller(std::chrono::microseconds saveTime) : saveTime_(saveTime) {}

    // A child runs Save (n) for n = First, First + 1, ... and is killed once the first of
    // them is saved, within about four save times, so that the kill falls on any step of
    // the saves after it.
    template <class F> void KillSavingChild(int first, F save) {
        int started[2];
        ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int seq = first;; ++seq) {
                save(seq);
                if (seq == first && write(started[1], "s", 1) != 1) _exit(1);
            }
        }
        char byte;
        ASSERT_EQ(read(started[0], &byte, 1), 1);
        close(started[0]);
        close(started[1]);
        usleep(std::uniform_int_distribution<useconds_t>(0, useconds_t(4 * saveTime_.count()))(
            random_));
        ::kill(child, SIGKILL);
        int status;
        waitpid(child, &status, 0);
    }

    // Runs Save, a save of the test's own, and takes its time as that of the next kills'.
    template <class F> auto Timed(F save) {
        const auto start = std::chrono::steady_clock::now();
        auto result = save();
        saveTime_ = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        return result;
    }

private:
    std::chrono::microseconds saveTime_;
    std::mt19937 random_{20261216};
};

} // namespace pcb::test
