/*
 * Starts outside programs as child processes, gathers what they print and turns their results into
 * values a test can compare. Each run writes its output to a log in a scratch folder that lasts
 * only as long as the call, so the text is copied out before the folder goes. The page functions
 * build a Ghostscript command line on top of that and judge it by exit code and output; rendering
 * also writes a shifted copy of the page and reads the image back from a second scratch folder.
 * The gerbv part starts nothing: it parses export text handed to it.
 */
#include "tests/drivers/OutsideTool.h"

#include <algorithm>
#include <cctype>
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
    // An unset PATH becomes an empty list, so the answer is false. With "/usr/bin:/bin" and "gs"
    // the loop tries "/usr/bin/gs", then "/bin/gs".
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
    // The child carries these actions out in the order added: descriptor 1 is opened on the log
    // first, then 2 is made a copy of it. Sharing one open file keeps one write position, so the
    // two streams do not overwrite each other.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A program that reads its input gets end of file at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The pointers refer to the strings in args, which outlive the spawn; the closing null marks
    // the end of the list for posix_spawnp.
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
    // A child ended by a signal fails WIFEXITED, so ExitCode stays -1, but its log is still read
    // below.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    run.Output = ReadFile(log);
    return run;
}

TScratchDir::TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pcb-drivers-XXXXXX").string();
    if (mkdtemp(pattern.data())) Path = pattern;
}

TScratchDir::~TScratchDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before a caller starts a program on the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

bool PageRunsCleanly(const std::string& page, std::string& output) {
    const TToolRun run =
        RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", page});
    output = run.Output;
    // With -q holding back the start-up text, any output at all counts as a complaint, even when
    // the exit code is 0.
    return run.ExitCode == 0 && run.Output.empty();
}

bool PageBoundingBox(const std::string& page, std::array<double, 4>& box, std::string& output) {
    const TToolRun run =
        RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", page});
    output = run.Output;
    // The search skips whatever was printed before the box line. In the format below "%%%%"
    // matches the two percent signs, and all four numbers must be read for success.
    const std::size_t at = run.Output.find("%%HiResBoundingBox:");
    return run.ExitCode == 0 && at != std::string::npos &&
           std::sscanf(run.Output.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0],
                       &box[1], &box[2], &box[3]) == 4;
}

bool RenderPage(const std::string& page, int dpi, const std::array<double, 4>& window,
                TPageRaster& raster, std::string& output) {
    constexpr double MicronsPerInch = 25400, PointsPerInch = 72;
    raster = {};
    raster.PixelMicrons = MicronsPerInch / dpi;
    // Rounded up so that the window is covered: at 254 dpi a pixel is 100 micrometres, and a
    // window 1050 wide gives 11 columns.
    const int columns = int(std::ceil((window[2] - window[0]) / raster.PixelMicrons));
    const int rows = int(std::ceil((window[3] - window[1]) / raster.PixelMicrons));
    raster.X0 = window[0];
    raster.Y0 = window[1];
    // The page moved so that the window's corner is the device's, on a medium of whole pixels.
    TScratchDir dir;
    const std::string shifted = dir.File("shifted.ps"), image = dir.File("page.pbm");
    char shift[128];
    // PostScript's default unit is 1/72 inch, so a window starting at 25400 micrometres moves the
    // page by -72 points.
    std::snprintf(shift, sizeof shift, "%.6f %.6f translate\n",
                  -window[0] * PointsPerInch / MicronsPerInch,
                  -window[1] * PointsPerInch / MicronsPerInch);
    WriteFile(shifted, shift + ReadFile(page));
    const auto points = [&](int pixels) {
        return std::to_string(double(pixels) * PointsPerInch / dpi);
    };
    const TToolRun run = RunTool(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw",
         "-r" + std::to_string(dpi), "-dFIXEDMEDIA", "-dDEVICEWIDTHPOINTS=" + points(columns),
         "-dDEVICEHEIGHTPOINTS=" + points(rows), "-sOutputFile=" + image, shifted});
    output = run.Output;
    // P4, then width and height, each after white space and comments, then one blank.
    const std::string pbm = ReadFile(image);
    // Starts just after the two magic characters; whether they are "P4" is tested only after both
    // numbers are read.
    std::size_t at = 2;
    int numbers[2] = {};
    for (int& n : numbers) {
        while (at < pbm.size() &&
               (std::isspace(static_cast<unsigned char>(pbm[at])) || pbm[at] == '#'))
            at = pbm[at] == '#' ? pbm.find('\n', at) : at + 1;
        // Also catches a comment with no line end, where find has returned npos.
        if (at >= pbm.size()) return false;
        n = std::atoi(pbm.c_str() + at);
        at = pbm.find_first_not_of("0123456789", at);
    }
    if (run.ExitCode != 0 || pbm.compare(0, 2, "P4") != 0 || at == std::string::npos) return false;
    // The medium holds whole pixels; Ghostscript's count of them is the raster's.
    raster.Columns = numbers[0];
    raster.Rows = numbers[1];
    const std::size_t bytes = std::size_t(raster.Rows) * std::size_t((raster.Columns + 7) / 8);
    // The increment steps over the single blank after the height, to the first pixel byte. Rows
    // are padded to whole bytes: 13 columns by 4 rows need 2 * 4 = 8 bytes.
    if (pbm.size() - ++at < bytes) return false;
    raster.Bits.assign(pbm.begin() + std::ptrdiff_t(at), pbm.begin() + std::ptrdiff_t(at + bytes));
    return true;
}

std::vector<std::array<int, 3>> GerbvHoles(const std::string& isel) {
    std::map<int, int> diameters;
    std::vector<std::array<int, 3>> holes;
    int tool = 0;
    std::istringstream lines(isel);
    for (std::string line; std::getline(lines, line);) {
        int t = 0, x = 0, y = 0;
        double mm = 0;
        // The diameter goes from millimetres to whole micrometres, so 0.8 is stored as 800;
        // rounding keeps a product just below a whole number from losing one.
        if (std::sscanf(line.c_str(), "; TOOL %d - Diameter %lf mm", &t, &mm) == 2)
            diameters[t] = static_cast<int>(std::lround(mm * 1000));
        else if (std::sscanf(line.c_str(), "GETTOOL %d", &t) == 1)
            tool = t;
        else if (std::sscanf(line.c_str(), "DRILL X%d Y%d", &x, &y) == 2)
            holes.push_back({diameters[tool], x, y});
    }
    // Orders by diameter, then x, then y, so two exports compare equal whatever their drilling
    // order; repeated holes are kept.
    std::sort(holes.begin(), holes.end());
    return holes;
}

} // namespace pcb
