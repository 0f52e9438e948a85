// Pieces the equipments' menus share: the rows of their transformations, a number on a
// value that has no address of its own, and the layer captions of the layer menus.
#pragma once

#include "output/equipment/AWDriver.h"
#include "shell/panels/MenuTable.h"
#include "shell/view/Layers.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pcb {

// Help numbers of the transformation items the equipments' menus share.
constexpr uint16_t ScaleDividendHelp = 600, ScaleDivisorHelp = 601, RotationHelp = 602;
constexpr uint16_t ArtworkMirroringHelp = 603, FitInPageHelp = 604, WindowOnlyHelp = 605;
constexpr uint16_t SideOffsetHelp = 606, SideMirroringHelp = 607;

inline constexpr const char* OffOn = "O>ff|>On";
inline constexpr const char* MirrorChoices = "O>ff|in >Y|in >X";
inline constexpr const char* OutputChoices = ">Disabled|>Enabled|>Marked Only";
inline constexpr const char* SideChoices = ">Rejected|Side >A|Side >B";

// A number item on a field read and written through functions (a packed record's).
class TAccessorNumber : public TMenuNumber {
public:
    TAccessorNumber(std::string_view caption, uint16_t help, TSettingRange& range,
                    std::function<int32_t()> get, std::function<void(int32_t)> set,
                    TMenuEntry* next)
        : TMenuNumber(caption, help, range, next), get_(std::move(get)), set_(std::move(set)) {}
    int32_t GetValue() override { return get_(); }
    void SetValue(int32_t value) override { set_(value); }

private:
    std::function<int32_t()> get_;
    std::function<void(int32_t)> set_;
};

// The two sides' offsets (number items on AX, AY, BX, BY) and mirroring that end a
// Transformations menu, appended to Rows.
inline void AddSideRows(TMenuTable& rows, TEquipment& e, std::array<TIntSetting*, 4> offsets) {
    const TMenuTable sides = {
        {"Side A Offset >X (mm)", SideOffsetHelp, Number(*offsets[0])},
        {"Side A Offset >Y (mm)", SideOffsetHelp, Number(*offsets[1])},
        {"Side >A Mirroring|", SideMirroringHelp, Choice(e.SideAMirroring, MirrorChoices)},
        {"Side B >Offset X (mm)", SideOffsetHelp, Number(*offsets[2])},
        {"Side B O>ffset Y (mm)", SideOffsetHelp, Number(*offsets[3])},
        {"Side >B Mirroring", SideMirroringHelp, Choice(e.SideBMirroring, MirrorChoices)},
    };
    rows.insert(rows.end(), sides.begin(), sides.end());
}

// An equipment's submenu, whose opening runs the equipment's enter hook.
inline TSubMenu* EquipmentMenu(std::string_view caption, uint16_t help, void (*enter)(),
                               TMenuEntry* items, TMenuEntry* next) {
    return new TSubMenu(
        caption, help,
        [enter](int code) {
            if (code == 0) enter();
        },
        items, next);
}

// The layer captions of one menu: the layer pair's marks and the conductive range change
// them, so they are rebuilt whenever the menu opens, and the items that show them are
// pointed at the new texts (an item keeps only a view of its caption).
struct TLayerCaptions {
    TLayerNames Names;
    TLayerMarks Marks;
    // The name followed by its mark, for menus of one column.
    TLayerNames Marked;
    std::vector<std::pair<TMenuEntry*, const std::string*>> Shown;

    // LastSeparated: the last layer's captions end in a separator too.
    explicit TLayerCaptions(bool lastSeparated) : lastSeparated_(lastSeparated) { Rebuild(); }
    TLayerCaptions(const TLayerCaptions&) = delete;
    TLayerCaptions& operator=(const TLayerCaptions&) = delete;

    // A row captioned by Caption, one of the texts above, whose item follows the text when
    // it is rebuilt.
    TMenuRow Row(const std::string& caption, uint16_t help, TMenuKind kind) {
        return {caption, help,
                [this, &caption, kind = std::move(kind)](const TMenuRow& row, TMenuEntry* next) {
                    TMenuEntry* item = kind(row, next);
                    Shown.emplace_back(item, &caption);
                    return item;
                }};
    }
    void Rebuild() {
        BuildLayerNames(Names, true);
        GetLayerSeparators(Marks);
        if (lastSeparated_) {
            Names[LayerCount - 1] += "|";
            Marks[LayerCount - 1] += "|";
        }
        for (std::size_t n = 0; n < std::size_t(LayerCount); ++n)
            Marked[n] = Names[n] + Marks[n];
        for (auto& [item, caption] : Shown)
            item->CaptionText = *caption;
    }

private:
    bool lastSeparated_;
};

} // namespace pcb
