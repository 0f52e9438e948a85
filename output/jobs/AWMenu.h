// The Artwork and NC Drill menus of the Files menu: load a driver or a configuration, set
// scaling, transformation and options, change tools, set the layers' sides, patterns and
// extensions, edit the driver's parameters, run the job and save the configuration.
#pragma once

#include "output/jobs/DrawPCB.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pcb {

class TMenuEntry;
class TSubMenu;

constexpr uint16_t ArtworkMenuHelp = 588;
constexpr uint16_t ReadConfigHelp = 589;
constexpr uint16_t ScalingHelp = 591;
constexpr uint16_t ArtworkTransformHelp = 599;
constexpr uint16_t PadToolsHelp = 608;
constexpr uint16_t LineToolsHelp = 609;
constexpr uint16_t OutputOptionsHelp = 620;
constexpr uint16_t SidesHelp = 635;
constexpr uint16_t SideChoiceHelp = 636;
constexpr uint16_t LayerColorsHelp = 637;
constexpr uint16_t PatternHelp = 638;
constexpr uint16_t LayerExtensionHelp = 640;
constexpr uint16_t OutputGoHelp = 641;
constexpr uint16_t WriteConfigHelp = 643;
constexpr uint16_t DrillMenuHelp = 644;
constexpr uint16_t DrillTransformHelp = 645;
constexpr uint16_t DrillToolsHelp = 648;
constexpr uint16_t DrillExtensionHelp = 652;

// The job's questions and messages on the program's panels and key queue.
class TShellJobPanel : public TJobPanel {
public:
    int AskYesNoAllRename(const std::string& line1, const std::string& line2,
                          uint16_t help) override;
    bool SaveFileDialog(const std::string& title, uint16_t help, std::string& name) override;
    void ShowBusy(const std::string& text) override;
    void EndBusy() override;
    void ShowMessage(int kind, const std::string& text) override;
    bool CtrlBreakWaiting() override;
};

struct TAWMenuState {
    TShellJobPanel ShellPanel;
};
extern TAWMenuState AWMenu;

// The Go commands as the menus run them: the job's panel is the program's unless one is set.
void ArtworkGoCommand();
void DrillGoCommand();
// The input of the drill target's extension.
void DrillExtensionCommand();
// The layer colour submenu of a bitmap driver: a column per colour plane.
void LayerColorsCommand();

// The two submenus, as the Files menu hangs them; NEXT follows each.
TSubMenu* BuildArtworkMenu(std::string_view caption, uint16_t help, TMenuEntry* next);
TSubMenu* BuildDrillMenu(std::string_view caption, uint16_t help, TMenuEntry* next);
// The driver paths and configuration names of both equipments bound to their blocks.
void BindOutputConfigBlocks();

} // namespace pcb
