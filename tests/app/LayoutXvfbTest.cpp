// The real program under a real X server (Xvfb): key events come from outside the process
// through the X test extension (xdotool), and the screen, read from the server's frame
// buffer file, shows the board moved by the view's pan. The packages come from
// scripts/deps.
#include "tests/app/ConfigBytes.h"
#include "tests/app/LayoutRun.h"

#include <QImage>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb::test {
namespace {

constexpr int ToolMs = 30000, SettleMs = 30000;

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
        QImage last = Screen();
        for (int waited = 0; waited < SettleMs && last.copy(area) == unlike; waited += 50) {
            SleepMs(50);
            last = Screen();
        }
        for (int waited = 0; waited < SettleMs; waited += 250) {
            SleepMs(250);
            QImage now = Screen();
            if (now == last) return now;
            last = now;
        }
        return last;
    }

    std::string Display;

private:
    std::filesystem::path frameFile_;
    pid_t pid_ = -1;
};

std::string Xdotool(const TXServer& x, std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    int status = -1;
    std::string out = RunTool(args, {"DISPLAY=" + x.Display}, ToolMs, status);
    EXPECT_EQ(status, 0) << args[1];
    return out;
}

// The shift Dx at which After shows Before moved left by Dx in most of Area; 0 for none.
int LeftShift(const QImage& before, const QImage& after, const QRect& area) {
    for (int dx = 1; dx < area.width() / 2; ++dx) {
        int same = 0, total = 0;
        for (int y = area.top(); y <= area.bottom(); y += 3)
            for (int x = area.left(); x + dx <= area.right(); x += 3) {
                ++total;
                same += after.pixel(x, y) == before.pixel(x + dx, y);
            }
        if (total && same * 100 >= total * 97) return dx;
    }
    return 0;
}

// The program under an X server of its own, started on a board; with ShowBoard on the
// example board or a copy of it, its window focused and the board drawn.
class LayoutUnderX : public ::testing::Test {
protected:
    void Start(const std::string& boardFile = ExampleBoard) {
        for (const char* tool : {"Xvfb", "xdotool"})
            ASSERT_FALSE(FindTool(tool).empty()) << tool << " is missing: run scripts/deps";
        x = std::make_unique<TXServer>(dir);
        ASSERT_FALSE(x->Display.empty()) << "Xvfb did not start";
        run = std::make_unique<TLayoutRun>(
            dir, std::vector<std::string>{"DISPLAY=" + x->Display, "QT_QPA_PLATFORM=xcb"},
            boardFile);
        ASSERT_TRUE(run->Started());
    }
    void ShowBoard(const std::string& boardFile = ExampleBoard) {
        ASSERT_NO_FATAL_FAILURE(Start(boardFile));
        std::istringstream ids(
            Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", "Tavrino 4.40 Layout"}));
        std::string id;
        ids >> id;
        ASSERT_FALSE(id.empty());
        Xdotool(*x, {"windowfocus", "--sync", id});
        std::map<std::string, int> geometry;
        std::istringstream shell(Xdotool(*x, {"getwindowgeometry", "--shell", id}));
        for (std::string line; std::getline(shell, line);)
            if (const std::size_t eq = line.find('='); eq != std::string::npos)
                geometry[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
        window = QRect(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]);
        ASSERT_EQ(window.size(), QSize(800, 600));
        board = window.adjusted(0, 48, 0, 0);
        // Before the board is drawn, its area is one colour.
        QImage blank(board.size(), QImage::Format_RGB32);
        blank.fill(x->Screen().pixel(board.topLeft()));
        before = x->SettledScreen(board, blank);
        ASSERT_FALSE(before.isNull());
    }

    TempDir dir;
    std::unique_ptr<TXServer> x;
    std::unique_ptr<TLayoutRun> run;
    QRect window, board; // on the screen
    QImage before;       // the screen with the board drawn
};

TEST_F(LayoutUnderX, KeysFromOutsideMoveTheViewOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    // Walk the cursor past the right edge of the view, with a pause on the way.
    std::vector<std::string> steps{"key", "--delay", "20"};
    steps.insert(steps.end(), 9, "Right");
    Xdotool(*x, steps);
    SleepMs(400);
    Xdotool(*x, steps);
    const QImage after = x->SettledScreen(board, before.copy(board));

    EXPECT_NE(before.copy(board), after.copy(board));
    EXPECT_GT(LeftShift(before, after, board), 0) << "the board did not move left";

    ASSERT_EQ(run->Close(), 0);
    // What the screen shows is what the program drew.
    EXPECT_EQ(after.copy(board), run->BackBuffer().copy(0, 48, 800, 600 - 48));
}

TEST_F(LayoutUnderX, SpaceOpensTheMainMenuAndEscLeavesTheWindowAsItWas) {
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "space"});
    const QImage menu = x->SettledScreen(board, before.copy(board));
    // The menu panel lies over the board's top left corner, below the status panel.
    EXPECT_NE(menu.copy(board.left(), board.top(), 100, 100),
              before.copy(board.left(), board.top(), 100, 100))
        << "no menu on the screen";
    Xdotool(*x, {"key", "Escape"});
    const QImage after = x->SettledScreen(board, menu.copy(board));

    EXPECT_EQ(after.copy(window), before.copy(window)) << "the window differs after the menu";
    ASSERT_EQ(run->Close(), 0);
    EXPECT_EQ(run->BackBuffer().copy(0, 48, 800, 600 - 48), before.copy(board));
}

// The pixels of Image in Colour.
int CountColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// The red pixels on the screen once Done takes their count, or when waiting ends.
int RedOnScreen(const TXServer& x, const std::function<bool(int)>& done) {
    int red = CountColour(x.Screen(), qRgb(255, 0, 0));
    for (int waited = 0; waited < SettleMs && !done(red); waited += 100) {
        SleepMs(100);
        red = CountColour(x.Screen(), qRgb(255, 0, 0));
    }
    return red;
}

// A FIFO named as the board would block a plain open for ever: the program shows the
// error panel instead and still ends when asked to.
TEST_F(LayoutUnderX, AFifoAsTheBoardShowsTheErrorAndTheProgramEndsOnRequest) {
    const std::string fifo = dir / "board.PCB";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_NO_FATAL_FAILURE(Start(fifo));
    Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", "Tavrino 4.40 Layout"});
    // The title " ERROR: " of the error panel is red; the empty board shows no red.
    const int shown = RedOnScreen(*x, [](int red) { return red > 0; });
    EXPECT_GT(shown, 0) << "no error panel on the screen";
    EXPECT_EQ(run->Close(), 0);
}

// The board given is the board of the title; closing the window on an unchanged board asks
// nothing and ends the program.
TEST_F(LayoutUnderX, TheCaptionNamesTheBoardAndClosingEndsTheProgram) {
    ASSERT_FALSE(FindTool("Xvfb").empty()) << "Xvfb is missing: run scripts/deps";
    const std::string board = dir / "Copy.PCB", status = dir / "status.txt";
    std::filesystem::copy_file(ExampleBoard, board);
    x = std::make_unique<TXServer>(dir);
    ASSERT_FALSE(x->Display.empty()) << "Xvfb did not start";
    run = std::make_unique<TLayoutRun>(dir,
                                       std::vector<std::string>{"DISPLAY=" + x->Display,
                                                                "QT_QPA_PLATFORM=xcb",
                                                                "PCB_STATUS_FILE=" + status},
                                       board);
    ASSERT_TRUE(run->Started());
    SleepMs(300);
    EXPECT_EQ(run->Close(), 0);
    std::ifstream in(status, std::ios::binary);
    std::string caption;
    std::getline(in, caption);
    EXPECT_EQ(caption, "Caption=Tavrino 4.40 Layout - [" + board + "]");
    EXPECT_FALSE(std::filesystem::exists(dir / "Copy.PC$"));
}

// A configuration of another kind: its error shows once the window is there, Enter closes
// it, and the file is left as it was when Space Q ends the program.
TEST_F(LayoutUnderX, AConfigurationOfAnotherKindShowsItsErrorAndIsLeftAlone) {
    const std::string other =
        "Layout Configuration (Ver. 4.30 P97)\r\n\x1A" + std::string(900, 'x');
    WriteFile(dir / "Layout.Cnf", other);
    x = std::make_unique<TXServer>(dir);
    ASSERT_FALSE(x->Display.empty()) << "Xvfb did not start";
    run = std::make_unique<TLayoutRun>(
        dir, std::vector<std::string>{"DISPLAY=" + x->Display, "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(run->Started());
    Xdotool(*x, {"search", "--sync", "--onlyvisible", "--name", "Tavrino 4.40 Layout"});
    const int withPanel = RedOnScreen(*x, [](int red) { return red > 0; });
    EXPECT_GT(withPanel, 0) << "no error panel on the screen";
    Xdotool(*x, {"key", "Return"});
    EXPECT_LT(RedOnScreen(*x, [withPanel](int red) { return red < withPanel; }), withPanel)
        << "the error panel stayed";
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
    EXPECT_EQ(ReadFile(dir / "Layout.Cnf"), other);
}

// Whether File exists within the settle time.
bool Appears(const std::filesystem::path& file) {
    for (int waited = 0; waited < SettleMs && !std::filesystem::exists(file); waited += 50)
        SleepMs(50);
    return std::filesystem::exists(file);
}

// The keys a user types: Space F S Enter saves the board under its own name and keeps the
// old file as its backup; Space Q then ends the program without a question.
TEST_F(LayoutUnderX, SpaceFSEnterSavesTheBoardWithItsBackupAndSpaceQEndsTheProgram) {
    const std::string board = dir / "Copy.PCB";
    std::filesystem::copy_file(ExampleBoard, board);
    ASSERT_NO_FATAL_FAILURE(ShowBoard(board));
    Xdotool(*x, {"key", "--delay", "150", "space", "f", "s", "Return"});
    ASSERT_TRUE(Appears(dir / "Copy.PC$")) << "no backup after the save";
    EXPECT_EQ(ReadFile(dir / "Copy.PC$"), ReadFile(ExampleBoard));
    EXPECT_FALSE(ReadFile(board).empty());

    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    EXPECT_EQ(run->Wait(), 0);
}

// Space Q in a folder whose configuration holds only its header: the whole file of the
// defaults is written with the board as its newest recent file, the old one as the backup.
TEST_F(LayoutUnderX, SpaceQWritesTheWholeConfigurationBesideTheOldOne) {
    WriteFile(dir / "Layout.Cnf", ConfigHeader);
    ASSERT_NO_FATAL_FAILURE(ShowBoard());
    Xdotool(*x, {"key", "--delay", "150", "space", "q"});
    ASSERT_EQ(run->Wait(), 0);
    ExpectDefaultsWrittenAfter(ReadFile(dir / "Layout.Cnf"), ExampleBoard);
    EXPECT_EQ(ReadFile(dir / "Layout.Cn$"), ConfigHeader);
}

} // namespace
} // namespace pcb::test
