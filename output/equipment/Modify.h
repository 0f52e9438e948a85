// Tool-change lists: overrides of the automatic tool assignment per pad type or line type,
// on one layer or on all layers, kept sorted by type and then layer (all layers first),
// with the tool views the user picks a type from and the Modify menus that change it.
#pragma once

#include "board/store/Elems.h"
#include "output/equipment/Aperture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

class TDriverEquipment;
class TTokenWriter;

constexpr int MaxToolChanges = 100;
constexpr int8_t AllLayers = -1;

constexpr uint16_t ModifyToolHelp = 610;
constexpr uint16_t ToolListHelp = 611;
constexpr uint16_t ModifyOnLayerHelp = 612;
constexpr uint16_t ModifyAllLayersHelp = 613;
constexpr uint16_t CancelModificationHelp = 614;
constexpr uint16_t PresetToolsHelp = 615;
constexpr uint16_t PresetQuestionHelp = 616;
constexpr uint16_t ViewModifiedHelp = 617;
constexpr uint16_t ModifiedToolsHelp = 618;
constexpr uint16_t NoPadsHelp = 679;
constexpr uint16_t NoLinesHelp = 680;
constexpr uint16_t ChangesFullHelp = 681;
constexpr int ToolRowLength = 78;

struct TToolChange {
    uint8_t Type = 0; // pad type or line type
    int8_t Layer = 0; // 0..23, or AllLayers
    int32_t Tool = 0; // aperture index, 0 rejects the type
    bool operator==(const TToolChange&) const = default;
};

class TToolChangeList {
public:
    explicit TToolChangeList(TDriverEquipment& owner) : Owner(owner) {}
    virtual ~TToolChangeList() = default;
    TToolChangeList(const TToolChangeList&) = delete;
    TToolChangeList& operator=(const TToolChangeList&) = delete;

    TDriverEquipment& Owner;
    int32_t Count = 0;
    std::array<TToolChange, MaxToolChanges> Items{};

    void Init() { Count = 0; }
    // Before the first entry of a greater key; callers delete an equal key first.
    void Insert(const TToolChange& change);
    // Removes the entry of the same type and layer; true when there was one.
    bool Delete(const TToolChange& change);
    // An entry of this type on this layer or on all layers.
    bool Find(uint8_t type, int8_t layer) const;

    virtual void RowText(int32_t index, std::string& text) const = 0;
    virtual void ModifyMenu(const std::string& caption) = 0;
    virtual uint8_t MaxType() const = 0;

    // Picks a tool for the chosen type on Layer and stores the change.
    void ModifyTool(int8_t layer);
    void CancelModification();
    void PresetAllTools();
    void ViewModifiedTools();
    // The records of a change section; a read error leaves the list as far as it was read.
    void ReadChanges();
    void WriteChanges(TTokenWriter& w) const;
};

class TPadChangeList : public TToolChangeList {
public:
    using TToolChangeList::TToolChangeList;
    void RowText(int32_t index, std::string& text) const override;
    void ModifyMenu(const std::string& caption) override;
    uint8_t MaxType() const override { return PadTypeCount - 1; }
};

class TLineChangeList : public TToolChangeList {
public:
    using TToolChangeList::TToolChangeList;
    void RowText(int32_t index, std::string& text) const override;
    void ModifyMenu(const std::string& caption) override;
    uint8_t MaxType() const override { return LineTypeCount - 1; }
};

class TDrillChangeList : public TPadChangeList {
public:
    using TPadChangeList::TPadChangeList;
    void ModifyMenu(const std::string& caption) override;
};

// "Flash", "Draw ", "Fill " by method, empty for none.
const char* MethodName(uint8_t method);
// Two digits and a blank below 100, else the number.
std::string TypeNumberText(int n);

// The shell's layer chooser: true with Layer the chosen one.
bool ShellSelectLayer(int& layer);

struct TModifyState {
    TToolChangeList* CurrentChangeList = nullptr;
    int ToolListLayer = 0;
    int ToolListType = 0;
    int32_t ToolListTool = 0;
    // The rows the tool views opened on last.
    int32_t PadToolsRow = 0, LineToolsRow = 0;
    // The layer chooser; tests script it.
    std::function<bool(int& layer)> SelectLayer = ShellSelectLayer;

    void Reset() { *this = TModifyState{}; }
};
extern TModifyState Modify;

// The rows of the tool views for the types in use, with the type of each row.
void PadToolRows(const TDriverEquipment& eq, int layer, const TPadToolTable& table,
                 const TPadTypeCounts& use, std::vector<std::string>& rows,
                 std::vector<int>& types);
void LineToolRows(const TDriverEquipment& eq, int layer, const TLineToolTable& table,
                  const TLineTypeCounts& use, std::vector<std::string>& rows,
                  std::vector<int>& types);
// The tool views of the board: the chosen row's type, or -1 when none was chosen.
int ShowPadTools(const TDriverEquipment& eq, int layer, const TPadToolTable& table);
int ShowLineTools(const TDriverEquipment& eq, int layer, const TLineToolTable& table);
void PadToolsCommand();
void LineToolsCommand();
void DrillToolsCommand();

} // namespace pcb
