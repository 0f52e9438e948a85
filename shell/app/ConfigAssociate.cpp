// Associate File Types: the desktop's counterpart of file types registered for the program.
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "platform/Process.h"
#include "shell/app/Config.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace pcb {

namespace {

constexpr const char* DesktopEntryName = "tavrino-layout.desktop";
constexpr const char* MimePrefix = "application/x-tavrino-";
// Above the default of 50, so that our names win where another package claims the same
// extension, as the association claims it on any desktop.
constexpr int GlobWeight = 60;
// From 80 on, a desktop that asks the contents before the name asks ours first.
constexpr int MagicPriority = 80;
// Where the first section may stand after a comment that opens a file written by hand.
constexpr std::string_view CommentRange = "0:4096";

struct TFileType {
    std::string_view Ext, Description;
    int IconIndex;
};
constexpr std::array<TFileType, 4> FileTypes = {{
    {"PCB", "Tavrino PCB File", 2},
    {"PC$", "Tavrino PCB File Backup", 1},
    {"PNL", "Tavrino Roster & Netlist", 4},
    {"PN$", "Tavrino Roster & Netlist Backup", 3},
}};

// "PCB" -> "pcb", "PC$" -> "pc-backup".
std::string MimeSubtype(std::string_view ext) {
    std::string s;
    for (char c : ext) {
        if (c == '$')
            s += "-backup";
        else
            s += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return s;
}

std::string MimeType(std::string_view ext) {
    return MimePrefix + MimeSubtype(ext);
}

// The icon theme's name of a MIME type: its slash as a dash.
std::string IconName(std::string_view ext) {
    std::string s = MimeType(ext);
    s[s.find('/')] = '-';
    return s;
}

std::string XmlEscaped(std::string_view text) {
    std::string s;
    for (char c : text) {
        switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        default: s += c;
        }
    }
    return s;
}

// A new file beside the target replaces it whole, so that a desktop never reads half.
bool WriteWhole(const std::filesystem::path& target, const std::string& text, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    const std::filesystem::path temp = target.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            error = "Cannot write " + PathText(temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        error = "Cannot write " + PathText(target.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// The program path as one argument of Exec. Inside the double quotes '"', '`', '$' and
// '\' take a backslash; the string escape then doubles every backslash, and '%' is
// doubled as no field code. Control characters and text that is not UTF-8 cannot be
// written at all.
bool ExecArgument(const std::string& path, std::string& out, std::string& error) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7F) {
            error = "The program's path holds a control character";
            return false;
        }
        if (c >= 0x80) {
            // The length of the sequence from its lead byte, its continuation bytes checked.
            const std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
            bool valid = n != 0 && i + n <= path.size();
            for (std::size_t k = 1; valid && k < n; ++k)
                valid = (static_cast<unsigned char>(path[i + k]) & 0xC0) == 0x80;
            if (!valid) {
                error = "The program's path is not UTF-8";
                return false;
            }
            quoted.append(path, i, n);
            i += n - 1;
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += char(c);
    }
    quoted += '"';
    out.clear();
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return true;
}

// Four simple icons: a sheet with the type's extension, tinted by the icon index.
std::string IconSvg(std::string_view ext, int iconIndex) {
    static constexpr std::array<const char*, 5> tints = {"#606060", "#8a6d3b", "#2e7d32", "#6d4c8a",
                                                         "#1565c0"};
    const char* tint = tints[std::size_t(iconIndex) % tints.size()];
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
         "viewBox=\"0 0 48 48\">\n"
      << "<path d=\"M8 2h24l8 8v36H8z\" fill=\"#ffffff\" stroke=\"" << tint
      << "\" stroke-width=\"2\"/>\n"
      << "<rect x=\"8\" y=\"28\" width=\"32\" height=\"12\" fill=\"" << tint << "\"/>\n"
      << "<text x=\"24\" y=\"38\" font-family=\"sans-serif\" font-size=\"10\" "
         "text-anchor=\"middle\" fill=\"#ffffff\">"
      << XmlEscaped(ext) << "</text>\n</svg>\n";
    return s.str();
}

// The defaults of our types in the data folder's mimeapps.list; other lines stay.
std::string WithDefaults(const std::string& old) {
    std::string header = "[Default Applications]";
    std::string ours = header + "\n";
    for (const TFileType& t : FileTypes)
        ours += MimeType(t.Ext) + "=" + DesktopEntryName + "\n";
    std::istringstream in(old);
    std::string result, line;
    bool inDefaults = false, placed = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inDefaults = line == header;
            if (inDefaults) {
                if (!placed) result += ours;
                placed = true;
                continue;
            }
        } else if (inDefaults && line.starts_with(MimePrefix)) {
            bool mine = false;
            for (const TFileType& t : FileTypes)
                mine = mine || line.starts_with(MimeType(t.Ext) + "=");
            if (mine) continue;
        }
        result += line + "\n";
    }
    if (!placed) result += ours;
    return result;
}

// The sections a text form of the type opens with: boards and libraries with Setup, groups
// with Dimensions, a part list with either of its own. A backup holds the bytes of its file,
// so only its name tells it apart.
std::vector<uint8_t> FirstSections(std::string_view ext) {
    if (ext == "PCB") return {kwSetup, kwDimensions};
    if (ext == "PNL") return {kwComponents, kwNetlist};
    return {};
}

// A magic string value: bytes outside printable ASCII, and the backslash, as \xHH.
std::string MagicValue(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string s;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || c == '\\')
            s += std::string("\\x") + hex[b >> 4] + hex[b & 15];
        else
            s += c;
    }
    return XmlEscaped(s);
}

// A match of Bytes at Offset, Indent blanks in, with the matches Inner that must hold too.
std::string MatchRule(int indent, std::string_view bytes, std::string_view offset,
                      std::string_view inner = {}) {
    const std::string pad(std::size_t(indent), ' ');
    std::string rule = pad + "<match type=\"string\" offset=\"" + std::string(offset) +
                       "\" value=\"" + MagicValue(bytes) + "\"";
    if (inner.empty()) return rule + "/>\n";
    return rule + ">\n" + std::string(inner) + pad + "</match>\n";
}

// The file's own first bytes: the binary form's signature, or the first section of the text
// form, there or on a line of its own after a comment that opens the file.
std::string MagicRules(std::string_view ext) {
    const std::vector<uint8_t> sections = FirstSections(ext);
    if (sections.empty()) return {};
    std::string rules = "    <magic priority=\"" + std::to_string(MagicPriority) + "\">\n";
    if (ext == "PCB") rules += MatchRule(6, BoardSignature, "0");
    std::string afterComment;
    for (uint8_t keyword : sections) {
        const std::string opening = std::string(Keywords[keyword]) + " (";
        rules += MatchRule(6, opening, "0");
        afterComment += MatchRule(8, "\n" + opening, CommentRange);
    }
    rules += MatchRule(6, "{", "0", afterComment);
    return rules + "    </magic>\n";
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::string UserDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

bool RegisterFileType(const std::string& dataHome, std::string_view ext,
                      std::string_view description, int iconIndex, std::string& error) {
    const std::filesystem::path data(dataHome);
    std::string pattern = "*.";
    for (char c : ext)
        pattern += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        MimeType(ext) + "\">\n    <comment>" + XmlEscaped(description) +
        "</comment>\n    <icon name=\"" + IconName(ext) + "\"/>\n    <glob pattern=\"" +
        XmlEscaped(pattern) + "\" weight=\"" + std::to_string(GlobWeight) + "\"/>\n" +
        MagicRules(ext) + "  </mime-type>\n</mime-info>\n";
    return WriteWhole(data / "mime/packages" / ("tavrino-" + MimeSubtype(ext) + ".xml"), xml,
                      error) &&
           WriteWhole(data / "icons/hicolor/scalable/mimetypes" / (IconName(ext) + ".svg"),
                      IconSvg(ext, iconIndex), error);
}

bool AssociateFileTypesIn(const std::string& dataHome, const std::string& program,
                          const TRunProgram& run, std::string& error) {
    if (dataHome.empty() || dataHome[0] != '/') {
        error = "No data folder of the user";
        return false;
    }
    std::string exec;
    if (!ExecArgument(program, exec, error)) return false;
    std::string mimeTypes;
    for (const TFileType& t : FileTypes) {
        if (!RegisterFileType(dataHome, t.Ext, t.Description, t.IconIndex, error)) return false;
        mimeTypes += MimeType(t.Ext) + ";";
    }
    const std::filesystem::path data(dataHome), apps = data / "applications";
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=PCB Layout Editor\n"
                              "Comment=Tavrino 4.40 Layout\n"
                              "Exec=" +
                              exec +
                              " %f\n"
                              "Icon=" +
                              IconName("PCB") +
                              "\n"
                              "Terminal=false\n"
                              "Categories=Development;\n"
                              "MimeType=" +
                              mimeTypes + "\n";
    if (!WriteWhole(apps / DesktopEntryName, entry, error) ||
        !WriteWhole(apps / "mimeapps.list", WithDefaults(ReadAll(apps / "mimeapps.list")), error))
        return false;
    if (!run({"update-mime-database", (data / "mime").string()})) {
        error = "update-mime-database failed";
        return false;
    }
    if (!run({"update-desktop-database", apps.string()})) {
        error = "update-desktop-database failed";
        return false;
    }
    return true;
}

void AssociateFileTypes() {
    std::error_code ec;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::string error;
    if (ec)
        error = "The program's own path is unknown";
    else if (AssociateFileTypesIn(UserDataHome(), program, RunProgram, error))
        return;
    CurrentErrorPanel().ShowError(error, 505);
}

} // namespace pcb
