#include "tests/drivers/OutsideTool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pcb {

bool ToolInstalled(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        dir += '/';
        dir += program;
        if (access(dir.c_str(), X_OK) == 0) return true;
    }
    return false;
}

TToolRun RunTool(const std::vector<std::string>& args) {
    TToolRun run;
    TScratchDir dir;
    const std::string log = dir.File("output.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    run.Output = ReadFile(log);
    return run;
}

TScratchDir::TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pcb-drivers-XXXXXX").string();
    if (mkdtemp(pattern.data())) Path = pattern;
}

TScratchDir::~TScratchDir() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool PageRunsCleanly(const std::string& page, std::string& output) {
    const TToolRun run =
        RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", page});
    output = run.Output;
    return run.ExitCode == 0 && run.Output.empty();
}

bool PageBoundingBox(const std::string& page, std::array<double, 4>& box, std::string& output) {
    const TToolRun run =
        RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", page});
    output = run.Output;
    const std::size_t at = run.Output.find("%%HiResBoundingBox:");
    return run.ExitCode == 0 && at != std::string::npos &&
           std::sscanf(run.Output.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0],
                       &box[1], &box[2], &box[3]) == 4;
}

std::vector<std::array<int, 3>> GerbvHoles(const std::string& isel) {
    std::map<int, int> diameters;
    std::vector<std::array<int, 3>> holes;
    int tool = 0;
    std::istringstream lines(isel);
    for (std::string line; std::getline(lines, line);) {
        int t = 0, x = 0, y = 0;
        double mm = 0;
        if (std::sscanf(line.c_str(), "; TOOL %d - Diameter %lf mm", &t, &mm) == 2)
            diameters[t] = static_cast<int>(std::lround(mm * 1000));
        else if (std::sscanf(line.c_str(), "GETTOOL %d", &t) == 1)
            tool = t;
        else if (std::sscanf(line.c_str(), "DRILL X%d Y%d", &x, &y) == 2)
            holes.push_back({diameters[tool], x, y});
    }
    std::sort(holes.begin(), holes.end());
    return holes;
}

} // namespace pcb
