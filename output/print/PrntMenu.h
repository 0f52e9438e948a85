// The printer equipment, its configuration document WPrinter.Cfg, the Print submenu and
// the print job: the print dialog through the macro system, then one page per board side
// with the layers assigned to it in their print colours.
#pragma once

#include "board/fileio/IOFile.h"
#include "output/equipment/AWDriver.h"
#include "platform/Printer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pcb {

class TMenuEntry;
class TSubMenu;
class TTokenWriter;

constexpr uint16_t ReadPrinterConfigHelp = 569;
constexpr uint16_t PrintTransformationsHelp = 570;
constexpr uint16_t PrintOptionsHelp = 571;
constexpr uint16_t PrintLayersHelp = 584;
constexpr uint16_t PrintLayerColorHelp = 585;
constexpr uint16_t PrintGoHelp = 586;
constexpr uint16_t WritePrinterConfigHelp = 587;
constexpr uint16_t PrintMenuHelp = 568;
constexpr uint16_t PrintSideHelp = 636;

enum : uint8_t { phDisabled = 0, phActual = 1, phUnified = 2 };
enum : uint8_t { psRejected = 0, psSideA = 1, psSideB = 2 };

class TPrinterConfigFile : public TIOFile {
public:
    TPrinterConfigFile();
    void OpenReader() override;
    bool ReadBody() override;
    void CreateWriter() override;
    bool WriteBody() override;
};

class TPrinterEquipment : public TEquipment {
public:
    TPrinterEquipment();
    virtual ~TPrinterEquipment() = default;
    TPrinterEquipment(const TPrinterEquipment&) = default;
    TPrinterEquipment& operator=(const TPrinterEquipment&) = default;

    uint8_t PrintHoles = phActual;
    int32_t HoleDiameter = 300; // micrometres, Unified
    int32_t HoleReduction = 0;  // micrometres, Actual
    uint8_t CircledHoles = 1;
    uint8_t OpaqueColors = 0;

    // The equipment's defaults with 5 mm side offsets.
    void SetDefaults();
    virtual void ReadSetup();
    virtual void WriteSetupOptions(TTokenWriter& w);
    virtual void ReadLayers();
    virtual void WriteLayers(TTokenWriter& w);
    virtual void MarkModified();
};

struct TPrntMenuState {
    TPrinterEquipment Equipment;
    std::array<uint8_t, LayerCount> LayerPrintSide{};
    std::array<TColor, LayerCount> PrintColor{};
    TColor PrintBackground = 0xFFFFFF;
    // Bound by the configuration: the name kept in the program's configuration.
    TPrinterConfigFile ConfigFile;
    // The desktop's print dialog; the viewer and the tests plug in their own.
    TPrintDialogFactory CreatePrintDialog;
    // Takes a waiting Ctrl+Break from the key queue.
    std::function<bool()> CtrlBreakPressed;

    // What WPrinter.Cfg holds.
    struct TSettings {
        TPrinterEquipment Equipment;
        std::array<uint8_t, LayerCount> LayerPrintSide;
        std::array<TColor, LayerCount> PrintColor;
        TColor PrintBackground;
    };

    TPrntMenuState();
    void Reset();
    TSettings Settings() const;
    void Restore(const TSettings& s);
};
extern TPrntMenuState PrntMenu;

inline auto& PrinterEquipment = PrntMenu.Equipment;
inline auto& LayerPrintSide = PrntMenu.LayerPrintSide;
inline auto& PrintColor = PrntMenu.PrintColor;
inline auto& PrintBackground = PrntMenu.PrintBackground;

void PrintMenuEnter();
// The scale and offsets that fit the printed window on the page.
void FitToPage();
void PrintBoard();
// The save question for WPrinter.Cfg; false on Cancel.
bool SavePrinterConfigIfChanged();
// The printer configuration's name bound to its configuration block.
void BindPrinterConfigBlocks();
// The Print submenu, as the Files menu hangs it; NEXT follows it.
TSubMenu* BuildPrintMenu(std::string_view caption, uint16_t help, TMenuEntry* next);

} // namespace pcb
