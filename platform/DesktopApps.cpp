/*
 * Turns a MIME type into a ready argument list in two lookups: list files give desktop-entry IDs,
 * and an entry file found under an ID gives the Exec line. Both kinds of file are read by the same
 * group-and-key reader. The Exec line is split before its program is resolved to an absolute path,
 * and a candidate that fails at any step gives way to the next ID. No state is kept between calls,
 * so each call reads the environment and the files afresh.
 */
#include "platform/DesktopApps.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {

namespace {

// A variable that is set but empty counts as unset, so the fallback applies to it too.
std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Empty parts are dropped: "a;;b;" gives a and b. Callers rely on this when they look at a part's
// first character.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string Home() {
    return Env("HOME", "");
}

// The value of Key in Group of a desktop-entry style file, empty when absent.
std::string GroupValue(const std::string& file, const std::string& group, const std::string& key) {
    // A file that cannot be opened yields no lines, so it ends as an absent key does.
    std::ifstream in(file);
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Every header line switches the state, so keys of other groups, or before the first
            // header, are never matched.
            inGroup = line == "[" + group + "]";
            continue;
        }
        if (!inGroup) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string k = line.substr(0, eq);
        while (!k.empty() && k.back() == ' ')
            k.pop_back();
        // The whole key must match, so "Exec[de]" or "TryExec" is not taken for "Exec". The first
        // match wins.
        if (k != key) continue;
        std::size_t v = eq + 1;
        while (v < line.size() && line[v] == ' ')
            ++v;
        return line.substr(v);
    }
    return {};
}

// stat follows symbolic links, so a link to a regular file passes.
bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutable(const std::string& path) {
    return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

// The program's absolute path: as it is when it has a '/', else the first on PATH.
std::string ProgramPath(const std::string& program) {
    // A relative path with a '/' gives an empty result, since it would depend on the current
    // folder.
    if (program.find('/') != std::string::npos)
        return program[0] == '/' && IsExecutable(program) ? program : std::string();
    for (std::string dir : SplitList(Env("PATH", "/usr/local/bin:/usr/bin:/bin"), ':')) {
        if (dir[0] != '/') continue;
        dir += '/';
        dir += program;
        if (IsExecutable(dir)) return dir;
    }
    return {};
}

} // namespace

// One pass over the line; File goes in during the split, so its spaces or quotes are never parsed.
// With File "/tmp/a b.pdf", the line: view "x y" %f gives view, x y and /tmp/a b.pdf.
bool SplitExecLine(const std::string& exec, const std::string& file,
                   std::vector<std::string>& arguments, bool& filePlaced) {
    arguments.clear();
    filePlaced = false;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            // A quote may open in the middle of an argument and joins it: a"b c" becomes the
            // single argument ab c.
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            inArgument = true;
            if (code == '%') current += '%';
            const bool fileCode = code == 'f' || code == 'F' || code == 'u' || code == 'U';
            if (fileCode && !filePlaced) current += file;
            filePlaced = filePlaced || fileCode;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return false;
    if (inArgument) arguments.push_back(current);
    // Dropped field codes leave no empty arguments behind.
    std::erase(arguments, std::string());
    return true;
}

bool DefaultProgramCommand(const std::string& mimeType, const std::string& file,
                           std::vector<std::string>& arguments, std::string& error) {
    const std::string home = Home();
    const std::string configHome = Env("XDG_CONFIG_HOME", home + "/.config");
    const std::string dataHome = Env("XDG_DATA_HOME", home + "/.local/share");
    std::vector<std::string> applicationDirs = {dataHome + "/applications"};
    for (const std::string& dir :
         SplitList(Env("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':'))
        applicationDirs.push_back(dir + "/applications");
    // The lists in their order of precedence, each with the group that names defaults.
    std::vector<std::pair<std::string, const char*>> lists = {
        {configHome + "/mimeapps.list", "Default Applications"}};
    for (const std::string& dir : SplitList(Env("XDG_CONFIG_DIRS", "/etc/xdg"), ':'))
        lists.emplace_back(dir + "/mimeapps.list", "Default Applications");
    for (const std::string& dir : applicationDirs)
        lists.emplace_back(dir + "/mimeapps.list", "Default Applications");
    for (const std::string& dir : applicationDirs)
        lists.emplace_back(dir + "/defaults.list", "Default Applications");
    for (const std::string& dir : applicationDirs)
        lists.emplace_back(dir + "/mimeinfo.cache", "MIME Cache");

    for (const auto& [list, group] : lists)
        for (const std::string& id : SplitList(GroupValue(list, group, mimeType), ';')) {
            // A desktop-file ID is a plain name; anything else names no installed entry.
            if (id.find('/') != std::string::npos) continue;
            // The first folder holding the ID decides: when its entry is unusable, break goes on
            // to the next ID, not to a same-named entry in a later folder.
            for (const std::string& dir : applicationDirs) {
                std::string entry = dir;
                entry += '/';
                entry += id;
                if (!IsRegularFile(entry)) continue;
                std::vector<std::string> command;
                bool filePlaced = false;
                if (!SplitExecLine(GroupValue(entry, "Desktop Entry", "Exec"), file, command,
                                   filePlaced) ||
                    command.empty())
                    break;
                const std::string program = ProgramPath(command[0]);
                if (program.empty()) break;
                command[0] = program;
                if (!filePlaced) command.push_back(file);
                // Arguments is written only here, so a failed search leaves the caller's list as
                // it was.
                arguments = std::move(command);
                return true;
            }
        }
    error = "the desktop names no program for " + mimeType + " files";
    return false;
}

} // namespace pcb
