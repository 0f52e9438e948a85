// A small program for the tests of starting programs: writes its folder and its arguments,
// each ended by a NUL byte, to the file that PCB_RECORD_ARGS names; the file appears whole.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* file = std::getenv("PCB_RECORD_ARGS");
    if (!file) return 2;
    char cwd[4096];
    std::string out = getcwd(cwd, sizeof cwd) ? cwd : "";
    out.push_back('\0');
    for (int i = 0; i < argc; ++i) {
        out += argv[i];
        out.push_back('\0');
    }
    const std::string part = std::string(file) + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return 1;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !written) return 1;
    return std::rename(part.c_str(), file) == 0 ? 0 : 1;
}
