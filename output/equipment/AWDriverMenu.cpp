/*
 * Runs the driver equipment's dialogs: editing the loaded driver's parameters, picking a tool and
 * loading another driver. Parameters are edited in copies that go back to the driver once the menu
 * closes, and a tool number changes only if the user chose one. Loading a driver resets the
 * defaults and names the configuration document after it.
 */
#include "board/fileio/IOFile.h"
#include "output/equipment/AWDriver.h"
#include "shell/panels/MenuTable.h"

#include <algorithm>
#include <vector>

namespace pcb {

namespace {

constexpr const char* DriverParamsCaption = ">Driver Parameters\x07\xBB";

// The menu's working copy of one parameter; the items point at it while the menu is open.
struct TParamCopy {
    std::string Name, Choices;
    uint8_t Kind = ParamInteger;
    uint8_t Choice = 0;
    int32_t Value = 0;
    TIntSetting Setting;
};

} // namespace

void TDriverEquipment::EditParameters() {
    const int32_t count = Descr.ParamCount;
    // Sized once and never grown: Setting.Var and the menu items refer to these elements, and a
    // reallocation would leave them dangling.
    std::vector<TParamCopy> copies(std::size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const TDriverParam& p = *Entries.GetParamPtr(static_cast<uint8_t>(i));
        TParamCopy& c = copies[std::size_t(i)];
        c.Name = std::string(p.Name.View());
        c.Kind = p.Kind;
        c.Value = p.Value;
        if (p.Kind == ParamChoice) {
            c.Choices = std::string(p.Choices.View());
            // The choice is a byte, so a value outside its range is clamped first: 300 becomes 255
            // instead of wrapping to 44.
            c.Choice = static_cast<uint8_t>(std::clamp(c.Value, 0, 255));
        } else {
            c.Setting.Min = p.MinValue;
            c.Setting.Max = p.MaxValue;
            c.Setting.Var = &c.Value;
        }
    }
    TMenuTable rows;
    for (TParamCopy& c : copies)
        rows.push_back({c.Name, DriverParamHelp,
                        c.Kind == ParamChoice ? Choice(c.Choice, c.Choices) : Number(c.Setting)});
    {
        TSubMenu menu(
            DriverParamsCaption, DriverParamsHelp,
            [this](int code) {
                if (code == 1) MarkModified();
            },
            BuildMenuItems(rows), nullptr);
        menu.Execute();
    }
    for (int32_t i = count - 1; i >= 0; --i) {
        const TParamCopy& c = copies[std::size_t(i)];
        Entries.SetParamValue(static_cast<uint8_t>(i), c.Kind == ParamChoice ? c.Choice : c.Value);
    }
}

bool TDriverEquipment::SelectTool(int32_t& tool) {
    std::vector<std::string> names;
    // Starts at 0 so that a row's index is the tool number; three tools give four rows.
    for (int32_t i = 0; i <= Descr.ApertureCount; ++i)
        names.push_back(ApertureName(i));
    TListMenu list("Select Tool", SelectToolHelp, names, nullptr);
    // An outdated tool number still starts on a valid row: 9 becomes 3 when the last tool is 3.
    int32_t index = std::clamp(tool, int32_t(0), int32_t(names.size()) - 1);
    bool chosen = false;
    list.Choose(index, chosen);
    if (chosen) tool = index;
    return chosen;
}

void TDriverEquipment::LoadDriverCommand() {
    // Asked first, because loading replaces the settings the document would save.
    if (!ConfigDocument.AskSave()) return;
    ConfigDocument.ModifiedFlag = false;
    bool ok = false;
    std::string name = DriverPath;
    OpenFileDialog(" Enter driver name: ", DriverNameHelp, DriverFilter, ok, name, DriverExt);
    if (!ok) return;
    DriverPath = name;
    LoadDriver();
    if (!IsLoaded()) return;
    SetDefaults();
    ClearUnsupportedOptions();
    SetDefaultExtensions();
    ConfigDocument.Name = std::string(Descr.ShortName.View()) + ".Cfg";
}

} // namespace pcb
