// Board rendering and output jobs: the artwork command groups the layers into targets and
// writes each through the artwork driver, the drill command writes one drill file through
// the drill driver. Elements become driver calls in equipment units; pads the driver cannot
// flash are drawn or outlined, arcs it cannot draw are joined chords. Every byte goes
// through one buffered writer per target, whose first error stops the job.
#pragma once

#include "board/fileio/BinFile.h"
#include "board/store/Elems.h"
#include "drivers/DrvTypes.h"
#include "output/equipment/AWDriver.h"
#include "output/equipment/Aperture.h"
#include "output/equipment/SpecText.h"
#include "platform/Spooler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

constexpr uint16_t TargetExistsHelp = 642;
constexpr uint16_t NothingToOutputHelp = 682;
constexpr uint16_t UndefinedPadHelp = 683;
constexpr uint16_t UndefinedLineHelp = 684;
constexpr uint16_t UndefinedDrillHelp = 685;
constexpr uint16_t WriteErrorHelp = 686;
constexpr uint32_t OutputBufferSize = 4096;
// The automatic line tool the hole marks are flashed with.
constexpr int32_t HoleMarkTool = LineTypeCount;
constexpr int MessageKindDone = 2;

// What a job asks and shows besides errors, which go to the board layer's error panel: the
// panels fill it in the program, tests record it.
class TJobPanel {
public:
    virtual ~TJobPanel() = default;
    // The answers of a Yes, All, No, Rename, Cancel panel (anCancel .. anRename).
    virtual int AskYesNoAllRename(const std::string& line1, const std::string& line2,
                                  uint16_t help) = 0;
    // A save dialog on Name; true with the chosen name.
    virtual bool SaveFileDialog(const std::string& title, uint16_t help, std::string& name) = 0;
    virtual void ShowBusy(const std::string& text) = 0;
    virtual void EndBusy() = 0;
    virtual void ShowMessage(int kind, const std::string& text) = 0;
    // True when a Ctrl+Break waits in the key queue; it is taken from there.
    virtual bool CtrlBreakWaiting() = 0;
};

// The buffered writer of a target. A character device (a plotter port) is written
// directly; a file is replaced as every document is.
class TTargetWriter : public TBufWriter {
public:
    explicit TTargetWriter(std::string name) : TBufWriter(std::move(name), OutputBufferSize, "") {}
    bool Open() override;
};

// The layer sets of one target.
struct TTargetLayers {
    std::array<TLayerMask, 2> Sides{}; // side A, side B
    TLayerMask All() const { return Sides[0] | Sides[1]; }
};

struct TJobTools {
    std::array<TPadToolTable, LayerCount> PadTools{};
    std::array<TLineToolTable, LayerCount> LineTools{};
    TPadToolTable DrillTools{};
};

struct TDrawPCBState : TOutputJob {
    TJobPanel* Panel = nullptr;
    // The equipment of the running job.
    TDriverEquipment* Equipment = nullptr;
    // The target being written; none for a driver whose output is discarded.
    std::unique_ptr<TTargetWriter> OutputFile;
    // The raw printer job of a target named "PRN", and whether it refused bytes.
    std::unique_ptr<TSpoolJob> Spool;
    bool SpoolFailed = false;
    std::string Target;
    bool AllAnswered = false;

    std::string TargetName() const override { return Target; }
    void Reset();
};
extern TDrawPCBState DrawPCB;
TJobPanel& JobPanel();

// 11, 10, .., 0, 12, 13, .., 23.
int LayerOrder(int i);
// 0 for dx > 0, 180 for dx < 0, else 270 for dy <= 0 and 90 otherwise.
int32_t AngleOf(int32_t dx, int32_t dy);
// Marks only with selection 2; within the clip box under window-only output.
bool ElementSelected(const TElem& elem, uint8_t selection);

// The write procedures handed to drivers: the target file, the print spooler, nothing.
bool WriteTargetFile(const void* buffer, int32_t count);
bool DiscardWrite(const void* buffer, int32_t count);
bool SpoolerWrite(const void* buffer, int32_t count);
// The file's writer with a file, else the spooler's during a printer job, else the sink
// that discards.
TWriteProc JobWriteProc(bool withFile);
bool OutputFailed();

// The target's writer, none without a file; false after the error was shown.
bool CreateOutputFile(const std::string& name, bool withFile);
// Closes the target and shows its error; true without one.
bool CloseOutputFile();
// The driver works on the host's copy of its descriptor, with the window-only bit as set.
void WriteDescriptorBack(TDriverEquipment& eq);

// 0 cancel all, 1 skip, 2 write, 3 write this and every further target.
int ConfirmTargetFile(const TDriverEquipment& eq, std::string& name);

// Aperture Tool of the job's driver made Shape of the sizes in board units, with Usage as
// given: UsageDrilling on the flash of a pad that will be drilled, else none.
void DefineAperture(int32_t tool, uint8_t shape, int32_t sizeA, int32_t sizeB, uint8_t usage = 0);

// Element output through the artwork driver, in board units; a Drilled pad's flash says so
// in its automatic aperture.
void OutputLine(int32_t tool, int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void OutputQuarterArc(int32_t tool, int32_t width, int32_t xc, int32_t yc, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2);
void OutputPad(int32_t tool, int32_t sizeA, int32_t sizeB, uint8_t shape, uint8_t method, int32_t x,
               int32_t y, bool drilled);
// The host's arc, in equipment units, as chords.
void EmulateArc(int32_t xc, int32_t yc, int32_t radius, int32_t startAngle, int32_t endAngle,
                int32_t aperture);
// Chords EmulateArc joins.
int32_t ArcChordCount(int32_t radius, int32_t startAngle, int32_t endAngle, double scale);

void RunArtworkJob(const TPadTypeCounts& padUse, const TLineTypeCounts& lineUse,
                   const TJobTools& tools, bool& ok, const std::string& targetName, bool withFile,
                   const TTargetLayers& layers);
void RunDrillJob(const TPadTypeCounts& padUse, const TJobTools& tools,
                 const std::string& targetName, bool& ok);

// The printer job's title: the board's name without folder and extension, and the side.
std::string PrinterJobTitle(int side);
// The two Go commands.
void ArtworkGo();
void DrillGo();

} // namespace pcb
