/*
 * Starts child processes with posix_spawn, captures their output and waits for them with a time
 * limit. RunTool chains the steps: it opens a pipe, hands the write end to StartChild, reads to
 * end of file and then has WaitChild collect the status. A pid from StartChild stays a zombie
 * until it is waited for.
 */
#include "tests/app/ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pcb::test {

namespace {

// Keyed by name, so a later pair replaces an earlier one: PATH=/x in added displaces an inherited
// PATH=/bin. Entries without '=' are dropped.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& added) {
    std::map<std::string, std::string> vars;
    const auto put = [&vars](const std::string& pair) {
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos) vars[pair.substr(0, eq)] = pair;
    };
    for (char** e = environ; *e; ++e)
        put(*e);
    for (const std::string& pair : added)
        put(pair);
    std::vector<std::string> merged;
    merged.reserve(vars.size());
    for (auto& [name, pair] : vars)
        merged.push_back(pair);
    return merged;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them unchanged. The
// closing null ends argv and envp for the spawn call.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir;
        candidate += '/';
        candidate += name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 int outputFd, const std::string& workDir) {
    std::vector<std::string> args = argv, vars = MergedEnvironment(env);
    std::vector<char*> argp = Pointers(args), envp = Pointers(vars);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int WaitChild(pid_t pid, int timeoutMs) {
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid gives 0 while the child runs; the pid or an error (-1) ends the wait.
    if (!WaitUntil([&] { return (done = waitpid(pid, &status, WNOHANG)) != 0; }, timeoutMs, 10)) {
        kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this blocking call returns soon and reaps the child.
        waitpid(pid, &status, 0);
        return -1;
    }
    if (done != pid) return -1;
    // An exit with 3 gives 3; an end by SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    int timeoutMs, int& status) {
    int fds[2];
    status = -1;
    // Close-on-exec keeps both pipe ends out of the child; the copy dup2 makes as its standard
    // output stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = StartChild(argv, env, fds[1]);
    // While the parent holds a write end, the read loop below would never see end of file.
    close(fds[1]);
    std::string output;
    if (pid > 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, std::size_t(n));
        status = WaitChild(pid, timeoutMs);
    }
    close(fds[0]);
    return output;
}

bool WaitForHandler(pid_t pid, int signal, int timeoutMs) {
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    // SigCgt is a hexadecimal mask with signal n at bit n - 1: SIGTERM (15) is 0x4000. An
    // unreadable status file counts as no handler yet.
    const auto caught = [&] {
        std::ifstream in(statusFile);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (signal - 1))) != 0;
        return false;
    };
    return WaitUntil(caught, timeoutMs);
}

} // namespace pcb::test
