// The configuration file: a signature, then 122 blocks in a fixed order, each the byte
// image of one setting or record of its owner, then the library list. Each block is bound
// to its owner's variable by a binding that writes the image and takes one back only when
// it is within the setting's range (else the setting takes its default, the value it held
// when bound). A block whose owner is not bound keeps the bytes it was read with and is
// written back unchanged. Owners in board/ and shell/ are bound here; owners above bind
// their blocks when they initialise, one BindConfigBlock each.
#pragma once

#include "board/boardfiles/LibCore.h"
#include "board/fileio/IOFile.h"
#include "platform/Window.h"
#include "shell/panels/MenuSyst.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pcb {

class TGraphScreen;

constexpr int32_t ConfigBlocksAll = 122, ConfigSettingBlocks = 100;
constexpr int32_t ConfigSignatureSize = 39;

// Block numbers the owners above the shell bind.
enum TConfigBlockNo : int32_t {
    cbSegmentAngle = 3,
    cbFlippedSegments = 4,
    cbReplaceMode = 5,
    cbTextMirroring = 6,
    cbTextString = 7,
    cbTextSize = 8,
    cbPourWholeNet = 12,
    cbPourMarkedElements = 13,
    cbPinNumber = 14,
    cbRowPinCount = 15,
    cbRowIncrement = 16,
    cbRowSpacingX = 17,
    cbRowSpacingY = 18,
    cbCopyNameStep = 19,
    cbRelOriginX = 20,
    cbRelOriginY = 21,
    cbRelModule = 22,
    cbIsolationMode = 25,
    cbIsolationTextToText = 26,
    cbReadFileSections = 29, // five blocks
    cbRelZeroOn = 39,
    cbInternalCoordinates = 41,
    cbMetricCoordinates = 42,
    cbReverseWheelZoom = 49,
    cbDetectionRange = 50,
    cbDimensionsConsidered = 51,
    cbDetectOnAnyLayer = 52,
    cbDetectComponents = 53,
    cbSmartIdentification = 54,
    cbHandPointCursor = 55,
    cbSnapToElements = 56,
    cbStopAtIsolationDistance = 57,
    cbSpecialEditorKeys = 58,
    cbSmartDragging = 59,
    cbMoveSeparately = 60,
    cbTabMirrors = 61,
    cbEscapeBreaksPlacement = 62,
    cbOpenRecentAtStart = 74,
    cbShowFullPath = 75,
    cbUseNotepad = 76,
    cbSaveOnExit = 77,
    cbArcRadius = 80, // nine blocks: the arc's four settings, the dimensioning's five
    cbEditInvisible = 90,
    cbSortPadTable = 91,
    cbInitDimsFromLibrary = 92,
    cbWindowPlacement = 100,
    cbRecentCount = 105,
    cbRecentFiles = 106,
    cbBoardFileName = 107,
    cbPrinterConfigName = 111,
    cbArtworkDriverPath = 112,
    cbArtworkConfigName = 113,
    cbDrillDriverPath = 114,
    cbDrillConfigName = 115,
};

// clang-format off
constexpr std::array<uint16_t, ConfigBlocksAll> ConfigBlockSizes = {
    49, 155, 164, 1, 1, 1, 1, 73, 4, 4,  // 0..9
    4, 4, 1, 1, 4, 4, 4, 4, 4, 4,  // 10..19
    4, 4, 4, 1, 1, 1, 1, 1, 1, 1,  // 20..29
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 30..39
    1, 1, 1, 1, 1, 1, 1, 4, 1, 1,  // 40..49
    4, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 50..59
    1, 1, 1, 1, 1, 1, 1, 1, 12, 1,  // 60..69
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 70..79
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 80..89
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 90..99
    20, 4, 4, 4, 4, 4, 4608, 256, 256, 256,  // 100..109
    256, 256, 256, 256, 256, 256, 256, 256, 1024, 4,  // 110..119
    1, 4,  // 120..121
};
// clang-format on

// Where block N starts in the file; block 122 is the library list.
constexpr int32_t ConfigBlockOffset(int32_t n) {
    int32_t offset = ConfigSignatureSize;
    for (int32_t b = 0; b < n; ++b)
        offset += ConfigBlockSizes[std::size_t(b)];
    return offset;
}
constexpr int32_t ConfigFileSize = ConfigBlockOffset(ConfigBlocksAll) + int32_t(LibraryListBytes);
static_assert(ConfigBlockOffset(ConfigBlocksAll) == 9159 && ConfigFileSize == 34763);

// How a block's bytes meet its variable.
class TConfigBinding {
public:
    virtual ~TConfigBinding() = default;
    virtual uint16_t Size() const = 0;
    virtual void Save(uint8_t* out) const = 0;
    // False for an image outside the setting's range; the variable then is untouched.
    virtual bool Load(const uint8_t* in) = 0;
};
using TConfigBindingPtr = std::unique_ptr<TConfigBinding>;

// A byte of the values 0..Count-1 in a byte, enumeration or Boolean variable.
template <class T> class TConfigChoice : public TConfigBinding {
    static_assert(sizeof(T) == 1 && (std::is_integral_v<T> || std::is_enum_v<T>));

public:
    TConfigChoice(T& var, int32_t count) : var_(var), count_(count) {}
    uint16_t Size() const override { return 1; }
    void Save(uint8_t* out) const override { out[0] = uint8_t(var_); }
    bool Load(const uint8_t* in) override {
        if (in[0] >= count_) return false;
        var_ = T(in[0]);
        return true;
    }

private:
    T& var_;
    int32_t count_;
};
template <class T> TConfigBindingPtr ConfigChoice(T& var, int32_t count) {
    return std::make_unique<TConfigChoice<T>>(var, count);
}

// A 32-bit integer within a range.
TConfigBindingPtr ConfigInt(int32_t& var, TSettingRange range);
// A 32-bit integer taken into a range: a value outside becomes the nearer end.
TConfigBindingPtr ConfigClampedInt(int32_t& var, TSettingRange range);
// A short string in Size bytes: a length byte, the text, zeros. A text too long for its
// field is written as empty (its default next time), never cut.
TConfigBindingPtr ConfigString(std::string& var, uint16_t size);
// Short strings of Each bytes one after another.
TConfigBindingPtr ConfigStrings(std::span<std::string> vars, uint16_t each);
// A record kept as its byte image, taken when Valid says so.
TConfigBindingPtr ConfigRecord(void* var, uint16_t size, std::function<bool(const uint8_t*)> valid);

// Block N is bound to a variable from now on; the variable's present value is its default.
void BindConfigBlock(int32_t n, TConfigBindingPtr binding);
// The blocks of board/ and shell/ bound afresh to their variables, with their present
// values as defaults; every other block unbound and zero.
void BindShellConfigBlocks();

// The document: the blocks, then the library list.
class TConfigFile : public TIOFile {
public:
    TConfigFile();
    bool ReadBody() override;
    bool WriteBody() override;
};
extern TConfigFile ConfigFile;

// The window placement of the configuration lies on a screen; the program fills it from
// the desktop. Without one, any placement of a sane size is taken.
using TScreenCheck = std::function<bool(const TScreenRect&)>;

struct TConfigBlockState {
    std::unique_ptr<TConfigBinding> Binding;
    std::vector<uint8_t> Default; // the bound variable's image when bound
    std::vector<uint8_t> Bytes;   // unbound: as read, written back
};

struct TConfigState {
    std::array<TConfigBlockState, ConfigBlocksAll> Blocks;
    // How many blocks a read takes: all only during the start-up read.
    int32_t ConfigBlockCount = ConfigSettingBlocks;
    uint8_t ConfigSpareByte = 0;
    std::array<uint8_t, 3> PlacementSpare{};
    uint8_t SaveOnExit = 1;
    // The start-up read found a file it could not read: the exit leaves it alone.
    bool StartReadFailed = false;
    bool ExitChained = false;
    // The start-up read's error, shown once the main window is visible.
    std::string DeferredError;
    TScreenCheck OnScreen;
    // The main window whose placement the configuration keeps; none in tests without one.
    TGraphScreen* Screen = nullptr;

    // Unbinds every block and restores the module's defaults, each block's bytes zero.
    void Reset();
};
extern TConfigState Config;

inline auto& SaveOnExit = Config.SaveOnExit;

// The start-up read of every block, the board's new name beside the file, the undo
// buffers resized; the exit save is due from then on.
void ReadConfigAtStart();
// Shows an error the start-up read kept back; once the main window is visible.
void ShowDeferredConfigError();
// At the end of the run, once: the file written where it was read when Save on Exit is
// Yes and the start-up read did not fail on an existing file.
void SaveConfigOnExit();
// The Options commands: the first 100 blocks from a file the user chooses, and all of
// them written under a name the user chooses.
void LoadConfiguration();
void SaveConfiguration();

// The program's file types on the user's desktop, every file under the user's data
// folder: a MIME type with its icon for each type, a desktop entry that opens them with the
// program and makes it their default, then the desktop's databases updated by their tools.
// Each returns false with a message when something could not be written or run.
using TRunProgram = std::function<bool(const std::vector<std::string>& args)>;
// XDG_DATA_HOME when it is absolute, else ~/.local/share; empty without either.
std::string UserDataHome();
bool RegisterFileType(const std::string& dataHome, std::string_view ext,
                      std::string_view description, int iconIndex, std::string& error);
bool AssociateFileTypesIn(const std::string& dataHome, const std::string& program,
                          const TRunProgram& run, std::string& error);
// The command: this program in the user's data folder; a failure in an error panel.
void AssociateFileTypes();

} // namespace pcb
