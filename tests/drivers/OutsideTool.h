// Runs an outside checker (Ghostscript, gerbv) with an argument list, never through a
// shell, and keeps what it printed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

struct TToolRun {
    int ExitCode = -1;  // -1 when the program could not be started or did not exit
    std::string Output; // standard output and standard error together
};

bool ToolInstalled(const std::string& program);
TToolRun RunTool(const std::vector<std::string>& args);

// A fresh folder for one test's files, removed with the object.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    std::string File(const std::string& name) const { return Path + "/" + name; }

    std::string Path;
};

std::string ReadFile(const std::string& path);

// Ghostscript runs the page to its end without a word; its output in Output.
bool PageRunsCleanly(const std::string& page, std::string& output);
// Ghostscript's high-resolution bounding box of a page (x0, y0, x1, y1 in points); false
// with its output in Output when it ran without one.
bool PageBoundingBox(const std::string& page, std::array<double, 4>& box, std::string& output);
// A page as Ghostscript inks it, one bit a pixel (its 1-bit device, no smoothing), over a
// window of the page given in micrometres.
struct TPageRaster {
    int Columns = 0, Rows = 0;
    double X0 = 0, Y0 = 0;     // micrometres at the window's lower left corner
    double PixelMicrons = 0;   // the side of one pixel
    std::vector<uint8_t> Bits; // rows from the top, (Columns + 7) / 8 bytes each, 1 = ink
    bool Inked(int column, int row) const {
        return Bits[std::size_t(row) * std::size_t((Columns + 7) / 8) + std::size_t(column / 8)] &
               (0x80 >> (column % 8));
    }
    // The page position of a pixel's centre, in micrometres.
    double X(int column) const { return X0 + (column + 0.5) * PixelMicrons; }
    double Y(int row) const { return Y0 + (Rows - row - 0.5) * PixelMicrons; }
};
// Renders Page at Dpi over the window (x0, y0, x1, y1 in micrometres of the page); false with
// Ghostscript's output in Output when it gave no raster.
bool RenderPage(const std::string& page, int dpi, const std::array<double, 4>& window,
                TPageRaster& raster, std::string& output);
// Tool diameter and position in micrometres of every hole gerbv's ISEL export lists,
// sorted.
std::vector<std::array<int, 3>> GerbvHoles(const std::string& isel);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace pcb
