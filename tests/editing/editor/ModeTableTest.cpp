// The properties of every cursor mode as one golden list: the modes of each property, the
// mode Ctrl turns each into, and the step Esc takes back, so that a mode's row can move
// without changing what any mode does.
#include "editing/editor/EditShared.h"
#include "tests/support/editing/EditorFixture.h"

#include <algorithm>
#include <map>
#include <vector>

namespace pcb::test {
namespace {

using ModeTableTest = EditorTest;

struct TGoldenSet {
    const char* Name;
    TModeFlag Flag;
    std::vector<int> Modes;
};

std::vector<int> Span(int from, int to) {
    std::vector<int> modes;
    for (int m = from; m <= to; ++m)
        modes.push_back(m);
    return modes;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ModeTableTest, EveryModeIsInTheSetsItWasIn) {
    const std::vector<int> purge =
        Join(Join(Join(Join({1, 2, 3, 21, 22, 37, 38, 40, 41, 59}, Span(6, 19)), Span(28, 31)),
                  Span(43, 46)),
             Span(50, 55));
    const TGoldenSet sets[] = {
        {"floating", mfFloating, {8, 9, 10, 11, 16, 17, 18, 19, 23, 24, 26, 29, 34, 36, 38, 41}},
        {"second step", mfSecondStep, {5,  7,  8,  9,  10, 11, 13, 15, 16, 17, 18, 19,
                                       21, 23, 24, 26, 28, 29, 32, 33, 34, 36, 38, 40,
                                       41, 42, 43, 44, 46, 48, 50, 53, 54, 55, 56, 59}},
        {"pending", mfPending, {23, 24, 26, 29, 32, 33, 34, 36, 38, 41, 46}},
        {"purge", mfPurge, purge},
        {"unhide", mfUnhide, {26, 29, 32, 33, 34, 36, 38, 41}},
        {"corner", mfCorner, {5, 21, 28, 40, 53, 54, 55, 56}},
        {"Esc breaks placing", mfEscBreaks, Join(Span(8, 11), Span(16, 19))},
        {"places pads", mfPlacesPads, Span(9, 11)},
        {"places text", mfPlacesText, Span(16, 19)},
        {"steps the line type", mfStepsLineType, Join({6, 7}, Span(12, 15))},
        {"shows the line type", mfShowsLine,
         Join(Join({6, 7, 47, 48, 51, 52, 59}, Span(12, 15)), Span(30, 33))},
        {"shows the via type", mfShowsVia, Join({6, 7, 47, 48, 59}, Span(30, 33))},
        {"tracks before a click", mfTracksFirst, {7, 32, 33, 34, 36, 59}},
        {"Tab changes the layer", mfTabLayer, {7, 13, 15, 32, 33}},
        {"layer keys move the group", mfLayerMovesGroup, {23, 26, 29, 38, 41}},
    };
    for (const TGoldenSet& set : sets)
        for (int mode = 0; mode < CursorModeCount; ++mode) {
            const bool golden = std::count(set.Modes.begin(), set.Modes.end(), mode) > 0;
            EXPECT_EQ(ModeHas(mode, set.Flag), golden) << set.Name << " " << mode;
        }
}

TEST_F(ModeTableTest, EscStepsBackAsItDid) {
    // The mode Esc enters; the modes not listed open the editor menu. Move and Drag of one
    // element go back to the mode they came from, placing breaks off when the setting asks.
    const std::map<int, int> back = {{5, 4},   {56, 4},  {7, 6},   {13, 12}, {15, 14}, {21, 20},
                                     {53, 20}, {26, 25}, {28, 27}, {29, 27}, {54, 27}, {36, 35},
                                     {38, 37}, {40, 39}, {41, 39}, {55, 39}, {46, 45}, {23, -1},
                                     {24, -1}, {32, -1}, {33, -1}, {34, -1}};
    const std::vector<int> breaking = Join(Span(8, 11), Span(16, 19));
    constexpr TCursorMode Returned = cmRouteFirst;
    for (const uint8_t breaks : {uint8_t(0), uint8_t(1)})
        for (int mode = 0; mode < CursorModeCount; ++mode) {
            SCOPED_TRACE(std::to_string(mode) + (breaks ? " breaking" : ""));
            EditorSettings.EscapeBreaksPlacement = breaks;
            board.Mode = TCursorMode(mode);
            board.ReturnMode = Returned;
            board.StepBack();
            const auto found = back.find(mode);
            int expected = mode; // the menu leaves the mode as it is
            if (found != back.end())
                expected = found->second < 0 ? Returned : found->second;
            else if (breaks && std::count(breaking.begin(), breaking.end(), mode) > 0)
                expected = cmMarkElement;
            EXPECT_EQ(int(board.Mode), expected);
        }
}

TEST_F(ModeTableTest, TheSmartSearchLooksForWhatItLookedFor) {
    // Text in Edit Text, pads where pins connect, lines where a line is worked on.
    const std::map<int, TTypeSet> smart = {{42, TypeBit(etText)},    {44, TypeBit(etPad)},
                                           {45, TypeBit(etPad)},     {46, TypeBit(etPad)},
                                           {47, TypeBit(etPad)},     {48, TypeBit(etPad)},
                                           {1, edit::LineTypesSet},  {31, edit::LineTypesSet},
                                           {49, edit::LineTypesSet}, {50, edit::LineTypesSet}};
    for (int mode = 0; mode < CursorModeCount; ++mode) {
        const auto found = smart.find(mode);
        EXPECT_EQ(CursorModes[std::size_t(mode)].Smart, found == smart.end() ? 0 : found->second)
            << mode;
    }
}

TEST_F(ModeTableTest, EveryModeKeepsItsPrompt) {
    const uint16_t prompts[CursorModeCount] = {
        60,  61,  62, 63, 64, 65,  66,  67,  78,  69,  81,  82,  70,  72,  73,
        75,  76,  83, 84, 85, 99,  100, 86,  88,  89,  106, 107, 95,  96,  98,
        90,  91,  92, 93, 94, 108, 109, 110, 111, 102, 103, 105, 112, 113, 118,
        116, 117, 0,  0,  77, 115, 71,  74,  101, 97,  104, 0,   0,   0,   68};
    for (int mode = 0; mode < CursorModeCount; ++mode)
        EXPECT_EQ(CursorModes[std::size_t(mode)].Prompt, prompts[mode]) << mode;
}

} // namespace
} // namespace pcb::test
