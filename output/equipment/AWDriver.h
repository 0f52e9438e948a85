// Output equipments: the host's model of an output device. Each holds its plot area and
// units (a copy of a driver's descriptor), how the board is scaled, turned, mirrored and
// shifted onto the device, and which parts of the board go out. The two driver
// equipments, artwork and drill, also bind a driver plug-in: after a load nothing is used
// that the descriptor check refused, and after an unload nothing points into the library.
// The equipments read the board only through TOutputBoard and the global tables.
#pragma once

#include "board/fileio/IOFile.h"
#include "board/store/Elems.h"
#include "drivers/DrvTypes.h"
#include "output/equipment/Aperture.h"
#include "output/equipment/Modify.h"
#include "output/equipment/SpecText.h"
#include "platform/DynamicLibrary.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pcb {

class TTokenWriter;

// What the equipments read of the board besides the pad-type and line-type tables.
class TOutputBoard {
public:
    virtual ~TOutputBoard() = default;
    // Bounds, use counts and limits.
    virtual const TElemList& Store() const = 0;
    // The board's window: valid when its left lies below its right and its bottom below its
    // top.
    virtual TBox Window() const = 0;
    virtual int CurrentLayer() const = 0;
};

// A store with a window and a current layer of its own.
class TStoreBoard : public TOutputBoard {
public:
    explicit TStoreBoard(const TElemList& store) : store_(store) {}
    const TElemList& Store() const override { return store_; }
    TBox Window() const override { return BoardWindow; }
    int CurrentLayer() const override { return Layer; }

    TBox BoardWindow;
    int Layer = 0;

private:
    const TElemList& store_;
};

constexpr uint16_t BoundaryHelp = 682;

// The part every equipment shares: the transform onto the device and its boundary check.
class TEquipment : public TOutputScale {
public:
    TDriverDescr Descr{}; // the driver's descriptor as copied at load
    int32_t Dividend = 1, Divisor = 1;
    uint8_t Rotation = 0;
    uint8_t Mirroring = 0; // 0 off, 1 in Y, 2 in X
    uint8_t FitInPage = 0; // the boundary check always passes
    uint8_t WindowOnly = 0;
    int32_t SideAOffsetX = 20, SideAOffsetY = 20; // mm
    int32_t SideBOffsetX = 20, SideBOffsetY = 20;
    uint8_t SideAMirroring = 2, SideBMirroring = 0;
    int32_t Increment = 0; // micrometres added to pad sizes and holes before tool matching
    uint8_t PadsOutput = 1, LinesOutput = 1, TextsOutput = 1; // 0 off, 1 on, 2 marked only
    double TransformXX = 0, TransformXY = 0, TransformX0 = 0;
    double TransformYX = 0, TransformYY = 0, TransformY0 = 0;
    double ScaleX = 0, ScaleY = 0; // equipment units per board unit
    int32_t OutXMin = 0, OutYMin = 0, OutXMax = 0, OutYMax = 0;
    uint8_t Rotated = 0, Mirrored = 0;

    int32_t ScaleDividend() const override { return Dividend; }
    int32_t ScaleDivisor() const override { return Divisor; }

    // The shared defaults, of the fields above the transform.
    void SetEquipmentDefaults();
    // The transform of Window (board units) with mirroring code 0..3 and offsets in mm.
    void SetupTransform(const TBox& window, uint8_t mirroring, int32_t offsetX, int32_t offsetY);
    // Rounded to the nearest integer, halves to even, limited to 32 bits.
    void TransformPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const;
    // False with the first boundary the output window exceeds shown; a window whose corners
    // lie beyond 32 bits always exceeds one.
    bool CheckBoundaries() const;
    // The window-only window when set and valid (the clip box of that output then set as
    // well), else the bounds of the board.
    void GetOutputWindow(TBox& window) const;
    void PrepareSide(uint8_t mirroring, int32_t offsetX, int32_t offsetY, bool& ok);

private:
    // The transformed corners rounded but not limited: XMin, YMin, XMax, YMax.
    std::array<double, 4> outCorners_{};
};

// The equipment's code combined with a side's: either alone, none when both are equal.
uint8_t CombineMirroring(const TEquipment& equipment, uint8_t sideCode);
// Board units of a size in micrometres.
int32_t MicronsToUnits(int32_t microns);
// The values a parameter offers: a choice the indexes of its alternatives, an integer its
// own bounds.
void ParamRange(const TDriverParam& p, int32_t& min, int32_t& max);

constexpr uint16_t DriverNameHelp = 590;
constexpr uint16_t SelectToolHelp = 619;
constexpr uint16_t DriverParamsHelp = 633;
constexpr uint16_t DriverParamHelp = 634;
constexpr uint16_t CannotLoadHelp = 676;
constexpr uint16_t ImproperDriverHelp = 677;
constexpr uint16_t MissingEntryHelp = 678;
// More colour planes than the layer patterns hold.
constexpr int MaxPlaneLetters = 4;
constexpr int MaxParamCount = 256; // the interface reaches indexes 0..255
constexpr int32_t MaxRowGranularity = 2048;
inline constexpr const char* DriverExt = ".so";
inline constexpr const char* DriverFilter = "Dynamic Link Libraries (*.so)|*.so";
constexpr std::size_t MaxExtensionLength = 8;
constexpr std::size_t MaxDriverNameLength = 8;

class TDriverEquipment;

// One value of a configuration's Setup section with its range; it lives in Int or in Byte.
struct TSetupField {
    int32_t Min, Max;
    int32_t* Int;
    uint8_t* Byte;
};
// Each value within its range; the first error leaves the rest as they were.
void ReadSetupFields(std::span<const TSetupField> fields);
// The values in order as one line.
void WriteSetupLine(TTokenWriter& w, std::span<const TSetupField> fields);

// An equipment's configuration document: its settings, layers, tools and tool changes in the
// keyword text form.
class TOutputConfigFile : public TIOFile {
public:
    TOutputConfigFile(TDriverEquipment& owner, const TDocumentSpec& spec)
        : TIOFile(spec), Owner(owner) {}
    TDriverEquipment& Owner;
    // Set when the last read stopped inside its body, with the modified flag as it stood
    // when the body began.
    bool BodyFailed = false;
    bool ModifiedBeforeRead = false;

    void OpenReader() override;
    bool ReadBody() override;
    void CreateWriter() override;
    bool WriteBody() override;
};

class TDriverEquipment : public TEquipment {
public:
    // The driver ShortName in the program's folder and the configuration document Spec.
    TDriverEquipment(std::string_view shortName, const TDocumentSpec& configSpec);
    virtual ~TDriverEquipment() = default;
    TDriverEquipment(const TDriverEquipment&) = delete;
    TDriverEquipment& operator=(const TDriverEquipment&) = delete;

    TLibraryHandle Module = nullptr;
    std::string DriverPath; // kept in the configuration file
    TDriverEntries Entries;
    int32_t HighestPlane = 0; // colour planes of a bitmap driver minus one
    std::string PlaneLetters = "K";
    uint8_t Optimize = 1;
    int32_t BufferSize = 500;
    int32_t PlusTolerance = 5;   // micrometres an aperture may exceed the wanted size
    int32_t MinusTolerance = -5; // and may fall short
    uint8_t RoundPadsMode = 3, SquarePadsMode = 3; // 1 flash, 2 draw axis, 3 emulate
    uint8_t HoleInPads = 1;
    int32_t Reduction = 100;
    TOutputConfigFile ConfigDocument;

    // What a configuration holds of its driver: the parameter values and, with a tool list,
    // the tools 1..ApertureCount; Held is false when there is no driver to hold them.
    struct TDriverValues {
        bool Held = false;
        std::vector<int32_t> Params;
        std::vector<TAperture> Tools;
    };
    // A read that fails unloads the driver but keeps the configuration it had; these are that
    // driver's values, so that the configuration is still written whole. Any load drops them.
    TDriverValues KeptValues;
    // The loaded driver's values, else the kept ones.
    TDriverValues DriverValues() const;

    // Module none and the defaults; the library, if any, is not freed.
    void Init();
    // The first state again: the library freed, the descriptor copy zero, the default
    // driver path and configuration name.
    void Restart();
    // The options' defaults; the driver, its path and its colour planes stay.
    void SetDefaults();
    bool IsLoaded() const { return Module != nullptr; }
    bool IsBitmapDriver() const { return Descr.DriverFlags & DriverBitmap; }
    bool UsesAutoNumbering() const { return Descr.ToolFlags & ToolAutoNumbering; }
    bool CanLimitToWindow() const;
    bool CanMarkHoles() const;
    bool UsesToolList() const;

    // Frees this equipment's hold on the library and forgets every address in it.
    void UnloadDriver();
    void LoadDriver();
    // The driver a configuration names: a plain base name, loaded from the program's folder
    // only; a name with a folder part is no driver there.
    void LoadNamedDriver(const std::string& name);
    void ClearUnsupportedOptions();
    void BuildApertureTable();
    // A copy of the name of aperture Index; empty without a table or outside 0..ApertureCount.
    std::string ApertureName(int32_t index) const;
    const TAperture* ApertureAt(int32_t index) const;

    // The Driver Parameters submenu; the driver gets every value when it closes.
    void EditParameters();
    // The Setup section's parameter values, each within its parameter's range; they reach
    // the driver with ApplyPendingConfig.
    void ReadParameters();
    // The Setup section's driver: loaded from the program's folder by its plain name.
    void ReadSetupDriver();
    // A Setup section: the driver, scaling, the equipment's own lines, the parameters.
    void ReadSetupWith(std::span<const TSetupField> sides, std::span<const TSetupField> options);
    // The first two value lines of a Setup section.
    void ReadSetupScaling();
    void WriteSetupScaling(TTokenWriter& w);
    // The Tools section into the pending table.
    void ReadTools();
    void WriteTools(TTokenWriter& w, const std::vector<TAperture>& tools);
    // What a whole read gave the driver: parameter values and tool records.
    void ApplyPendingConfig();
    // The configuration file's sections in any order, through the current reader; a read
    // that fails keeps nothing of the file and unloads the driver.
    bool ReadOutputConfig();
    // Read Configuration: the open dialog, then the read; a read that stops changes nothing.
    void ReadConfigCommand();
    void WriteConfigCommand();
    // Asks to save a changed configuration, then for a library and loads it.
    void LoadDriverCommand();

    virtual bool BindEntryPoints() = 0;
    // The list "Select Tool" on Tool; true with Tool the chosen index.
    virtual bool SelectTool(int32_t& tool);
    virtual void MarkModified();
    virtual void AssignPadTools(int layer, TPadToolTable& table) = 0;
    virtual void SetDefaultExtensions() = 0;
    // The configuration sections.
    virtual void ReadSetup() = 0;
    virtual void WriteSetupOptions(TTokenWriter& w) = 0;
    virtual void ReadLayers() = 0;
    virtual void WriteLayers(TTokenWriter& w) = 0;
    virtual void ReadPadChanges() = 0;
    virtual void ReadLineChanges() = 0;
    virtual void WriteChanges(TTokenWriter& w) = 0;
    // The highest tool number automatic numbering gives.
    virtual int32_t AutoToolCount() const = 0;

private:
    bool DescriptorSound() const;
    bool ReadColors();

    std::string_view shortName_;
    const TDocumentSpec& configSpec_;
};

// Upper-case letters, digits and !#$%&'()*-.:;?@[\]^_`{}~: no folder can be named with them.
bool IsExtensionChar(char c);
// At most 8 ExtensionChars, lower-case letters counting as the upper-case ones they become.
bool ExtensionSound(const std::string& value);
// An extension of at most 8 ExtensionChars, lower-case letters taken as upper case; false
// leaves Dest alone. Every extension is set through this check.
bool SetExtension(std::string& dest, const std::string& value);

class TArtworkEquipment : public TDriverEquipment {
public:
    TArtworkEquipment();

    std::array<std::string, LayerCount> LayerExtensions; // target extensions
    std::array<uint8_t, LayerCount> LayerSides{};        // 0 rejected, 1 side A, 2 side B
    // The dither pattern of each colour plane, 0..9.
    std::array<std::array<uint8_t, MaxPlaneLetters>, LayerCount> LayerPatterns{};

    // Sides and patterns as at start: layer 9 on side A, 14 on side B; black in the first
    // plane only.
    void SetLayerDefaults();
    // The driver unloaded, the equipment in its first state.
    void Reset();
    TPadChangeList PadChanges{*this};
    TLineChangeList LineChanges{*this};

    bool BindEntryPoints() override;
    void AssignPadTools(int layer, TPadToolTable& table) override;
    void SetDefaultExtensions() override;
    void ReadSetup() override;
    void WriteSetupOptions(TTokenWriter& w) override;
    void ReadLayers() override;
    void WriteLayers(TTokenWriter& w) override;
    void ReadPadChanges() override;
    void ReadLineChanges() override;
    void WriteChanges(TTokenWriter& w) override;
    int32_t AutoToolCount() const override { return AutoPadToolCount; }
};

class TDrillEquipment : public TDriverEquipment {
public:
    TDrillEquipment();

    std::string DrillExtension = ".Drl";
    TDrillChangeList DrillChanges{*this};

    // The driver unloaded, the equipment in its first state.
    void Reset();

    bool BindEntryPoints() override;
    void AssignPadTools(int layer, TPadToolTable& table) override;
    void SetDefaultExtensions() override;
    void ReadSetup() override;
    void WriteSetupOptions(TTokenWriter& w) override;
    void ReadLayers() override;
    void WriteLayers(TTokenWriter& w) override;
    void ReadPadChanges() override;
    void ReadLineChanges() override;
    void WriteChanges(TTokenWriter& w) override;
    int32_t AutoToolCount() const override { return AutoHoleToolCount; }
};

extern TArtworkEquipment ArtworkEquipment;
extern TDrillEquipment DrillEquipment;

struct TAWDriverState {
    // The equipment whose menu was entered last; the text macros' output scale.
    TEquipment* CurrentEquipment = nullptr;
    const TOutputBoard* Board = nullptr;
    // The clip box of window-only output.
    TBox OutputClip;
    // The editor's: ends its pending action before an output menu works.
    std::function<void()> CancelPendingOperation;
    // The configuration being read: whether the Setup's driver failed to load, and what
    // reaches the driver only when the whole file was read.
    struct TConfigRead {
        bool DriverFailed = false;
        std::vector<std::pair<uint8_t, int32_t>> Params;
        std::vector<TAperture> Tools;
        bool ToolsRead = false;
    } ConfigRead;

    void Reset() { *this = TAWDriverState{}; }
};
extern TAWDriverState AWDriver;

void SetCurrentEquipment(TEquipment* equipment);
void ArtworkMenuEnter();
void DrillMenuEnter();
// Asks to save each changed configuration, artwork first; false on Cancel.
bool SaveOutputConfigsIfChanged();

} // namespace pcb
