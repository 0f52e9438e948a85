// The real program under an X server of its own (Xvfb), for the tests that drive it from
// outside: the server with its screen read from the frame buffer file, keys sent through the
// X test extension (xdotool), and the fixture that starts the program on a board and finds
// its windows. The packages come from scripts/deps.
#pragma once

#include "tests/app/LayoutRun.h"
#include "tests/support/GoldenImage.h"

#include <QImage>
#include <QRect>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pcb::test {

constexpr int ToolMs = 30000, SettleMs = 30000;
// How long a screen stays the same before it counts as settled.
constexpr std::chrono::milliseconds QuietTime{250};

class TXServer {
public:
    // Without a pointer sprite, the frame buffer holds only what the windows show.
    explicit TXServer(const TempDir& dir) : frameFile_(dir / "Xvfb_screen0") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = StartChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                           "1024x768x24", "-nocursor", "-nolisten", "tcp", "-fbdir", dir.Path()},
                          {});
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) Display = ":" + number;
    }
    ~TXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        WaitChild(pid_, ToolMs);
    }

    // The screen as the server's frame buffer holds it (an XWD image, 32 bits a pixel).
    QImage Screen() const {
        std::ifstream in(frameFile_, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const auto field = [&bytes](int i) {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k)
                v = v << 8 | uint8_t(bytes[4 * std::size_t(i) + std::size_t(k)]);
            return v;
        };
        if (bytes.size() < 100) return {};
        const uint32_t headerSize = field(0), width = field(4), height = field(5);
        const uint32_t lsbFirst = field(7) == 0, bitsPerPixel = field(11);
        const uint32_t bytesPerLine = field(12), colours = field(19);
        const std::size_t start = headerSize + 12 * std::size_t(colours);
        if (bitsPerPixel != 32 || bytes.size() < start + std::size_t(bytesPerLine) * height)
            return {};
        QImage image(int(width), int(height), QImage::Format_RGB32);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start +
                                std::size_t(y) * bytesPerLine + 4 * std::size_t(x);
                const uint32_t v =
                    lsbFirst ? p[0] | p[1] << 8 | p[2] << 16 : p[3] | p[2] << 8 | p[1] << 16;
                image.setPixel(int(x), int(y), 0xFF000000u | v);
            }
        return image;
    }
    // The screen once Area no longer shows Unlike and has stopped changing.
    QImage SettledScreen(const QRect& area, const QImage& unlike) const {
        QImage last;
        WaitUntil([&] { return (last = Screen()).copy(area) != unlike; }, SettleMs, 50);
        auto changed = std::chrono::steady_clock::now();
        WaitUntil(
            [&] {
                QImage now = Screen();
                if (now != last) {
                    last = std::move(now);
                    changed = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - changed >= QuietTime;
            },
            SettleMs, 50);
        return last;
    }

    // A screen whose part Cut matches the golden image Name: a menu that puts the pointer on
    // its current item gets that item's hint from the desktop after a pause, over the panel,
    // for a few seconds; the screen is read again until the hint has gone. Updating the
    // golden images takes Shown as it is.
    template <class Cut>
    QImage GoldenScreen(QImage shown, const std::string& name, const Cut& cut) const {
        if (UpdatingGolden()) return shown;
        bool first = true;
        WaitUntil(
            [&] {
                if (!first) shown = Screen();
                first = false;
                return MatchesGoldenImage(cut(shown), name);
            },
            SettleMs, 250);
        return shown;
    }

    std::string Display;

private:
    std::filesystem::path frameFile_;
    pid_t pid_ = -1;
};

inline std::string Xdotool(const TXServer& x, std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    int status = -1;
    std::string out = RunTool(args, {"DISPLAY=" + x.Display}, ToolMs, status);
    EXPECT_EQ(status, 0) << args[1];
    return out;
}

// Whether File exists within the settle time.
inline bool Appears(const std::filesystem::path& file) {
    return WaitUntil([&file] { return std::filesystem::exists(file); }, SettleMs, 50);
}

// The program under an X server of its own, started on a board; with ShowBoard on a board
// (the example board unless named), its window focused and the board drawn.
class LayoutUnderX : public ::testing::Test {
protected:
    void Start(const std::string& boardFile = ExampleBoard) { StartWith({}, {boardFile}); }
    // Env added to the display's, and the arguments after the program.
    void StartWith(std::vector<std::string> env, const std::vector<std::string>& arguments) {
        for (const char* tool : {"Xvfb", "xdotool"})
            ASSERT_FALSE(FindTool(tool).empty()) << tool << " is missing: run scripts/deps";
        x = std::make_unique<TXServer>(dir);
        ASSERT_FALSE(x->Display.empty()) << "Xvfb did not start";
        env.push_back("DISPLAY=" + x->Display);
        env.push_back("QT_QPA_PLATFORM=xcb");
        run = std::make_unique<TLayoutRun>(dir, env, arguments, program);
        ASSERT_TRUE(run->Started());
    }
    void ShowBoard(const std::string& boardFile = ExampleBoard) {
        ASSERT_NO_FATAL_FAILURE(Start(boardFile));
        std::istringstream ids(
            Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", caption}));
        ids >> mainId;
        ASSERT_FALSE(mainId.empty());
        Xdotool(*x, {"windowfocus", "--sync", mainId});
        window = Geometry(mainId);
        ASSERT_EQ(window.size(), QSize(800, 600));
        board = window.adjusted(0, 48, 0, 0);
        // Before the board is drawn, its area is one colour.
        QImage blank(board.size(), QImage::Format_RGB32);
        blank.fill(x->Screen().pixel(board.topLeft()));
        before = x->SettledScreen(board, blank);
        ASSERT_FALSE(before.isNull());
    }

    // The example board copied into the run's folder as Copy.PCB.
    std::string CopyOfExampleBoard() const {
        std::string copy = dir / "Copy.PCB";
        std::filesystem::copy_file(ExampleBoard, copy);
        return copy;
    }
    // The screen once Key has changed the window from Shown.
    QImage ShownAfterKey(const std::string& key, const QImage& shown) const {
        Xdotool(*x, {"key", key});
        return x->SettledScreen(window, shown.copy(window));
    }
    // The keys Opening open a dialog; Typed goes into it, then the key Closing. The dialog's
    // title, empty when none opened or it stayed; the main window then has the focus, which
    // the program gives back to it without a window manager's help.
    std::string RunDialog(const std::vector<std::string>& opening, const std::string& typed,
                          const std::string& closing) {
        std::vector<std::string> keys{"key", "--delay", "100"};
        keys.insert(keys.end(), opening.begin(), opening.end());
        Xdotool(*x, keys);
        const std::vector<std::string> shown = OtherWindowsWhen(1);
        if (shown.size() != 1) return {};
        // Keys sent before the dialog has the focus would go to the main window.
        FocusComesTo(shown[0]);
        std::string title = Xdotool(*x, {"getwindowname", shown[0]});
        if (!typed.empty()) Xdotool(*x, {"type", "--delay", "20", typed});
        Xdotool(*x, {"key", closing});
        if (!OtherWindowsWhen(0).empty()) return {};
        EXPECT_TRUE(FocusComesTo(mainId)) << "the focus did not come back from " << title;
        // Keys sent while the program still returns from the dialog are lost: the next keys
        // wait until the window has drawn what the dialog's answer changed.
        x->SettledScreen(board, QImage());
        return title;
    }
    bool FocusComesTo(const std::string& id) const {
        return WaitUntil([&] { return HasFocus(id); }, SettleMs, 100);
    }
    bool HasFocus(const std::string& id) const {
        int status = -1;
        std::istringstream focus(
            RunTool({"xdotool", "getwindowfocus"}, {"DISPLAY=" + x->Display}, ToolMs, status));
        std::string focused;
        focus >> focused;
        return focused == id;
    }
    // A window's caption as the X server holds it.
    std::string WindowName(const std::string& id) const {
        std::string name = Xdotool(*x, {"getwindowname", id});
        if (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }
    // The name a desktop shows for the window as its icon or in its task bar.
    std::string IconName(const std::string& id) const {
        EXPECT_FALSE(FindTool("xprop").empty()) << "xprop is missing: run scripts/deps";
        int status = -1;
        const std::string line = RunTool({"xprop", "-id", id, "_NET_WM_ICON_NAME"},
                                         {"DISPLAY=" + x->Display}, ToolMs, status);
        const std::size_t open = line.find('"'), close = line.rfind('"');
        return open < close ? line.substr(open + 1, close - open - 1) : std::string();
    }
    // A window's place on the screen.
    QRect Geometry(const std::string& id) const {
        std::map<std::string, int> geometry;
        std::istringstream shell(Xdotool(*x, {"getwindowgeometry", "--shell", id}));
        for (std::string line; std::getline(shell, line);)
            if (const std::size_t eq = line.find('='); eq != std::string::npos)
                geometry[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
        return {geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]};
    }
    // The shown windows with a name besides the main window (the root window has none; the
    // server has no other client).
    std::vector<std::string> OtherWindows() const {
        int status = -1;
        std::istringstream ids(RunTool({"xdotool", "search", "--onlyvisible", "--name", "."},
                                       {"DISPLAY=" + x->Display}, ToolMs, status));
        std::vector<std::string> others;
        for (std::string id; ids >> id;)
            if (id != mainId) others.push_back(id);
        return others;
    }
    // The other windows once their number is Count, or when waiting ends.
    std::vector<std::string> OtherWindowsWhen(std::size_t count) const {
        std::vector<std::string> others;
        WaitUntil([&] { return (others = OtherWindows()).size() == count; }, SettleMs, 100);
        return others;
    }
    // The main window's caption once it holds Part, or as it is when waiting ends.
    std::string CaptionWith(const std::string& part) const {
        std::string caption;
        WaitUntil([&] { return (caption = WindowName(mainId)).find(part) != std::string::npos; },
                  SettleMs, 100);
        return caption;
    }

    // The program started and the caption its main window is found by.
    std::string program = LayoutProgram;
    std::string caption = "Tavrino 4.40 Layout";
    TempDir dir;
    std::unique_ptr<TXServer> x;
    std::unique_ptr<TLayoutRun> run;
    std::string mainId;
    QRect window, board; // on the screen
    QImage before;       // the screen with the board drawn
};

// The rows of the Lines blocks in a board file's Layout section, one segment each (a row
// with fewer values goes on from the end of the row before), comments left out.
inline std::vector<std::string> LayoutLineRows(const std::string& text) {
    std::vector<std::string> rows;
    const std::size_t layout = text.find("Layout (");
    const std::size_t components = text.find("Components (", layout);
    if (layout == std::string::npos) return rows;
    std::istringstream in(text.substr(layout, components - layout));
    bool inLines = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A block of the section opens and closes at the section's own indent.
        if (line.rfind("  ", 0) == 0 && line[2] != ' ') {
            inLines = line.rfind("  Lines (", 0) == 0;
            continue;
        }
        const std::size_t first = line.find_first_not_of(' ');
        if (inLines && first != std::string::npos && line[first] == '(') rows.push_back(line);
    }
    return rows;
}
inline std::size_t LayoutSegments(const std::string& text) {
    return LayoutLineRows(text).size();
}

// Area of Shown down to the end of the panel that covers column From.x from row From.y on,
// where Shown meets Before again: a hint that a pause shows below the panel stays out.
inline QImage DownToPanelEnd(const QImage& shown, const QImage& before, const QRect& area,
                             const QPoint& from) {
    int y = from.y();
    while (y <= area.bottom() && shown.pixel(from.x(), y) != before.pixel(from.x(), y))
        ++y;
    return shown.copy(area.left(), area.top(), area.width(), y - area.top());
}

} // namespace pcb::test
