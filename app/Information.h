// The Information window of both top menus: free elements, the heap in use, and the
// counts of the current editor's elements by kind, marked and in total.
#pragma once

#include "board/store/Comps.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

constexpr uint16_t InformationItemHelp = 509, InformationHelp = 510;
constexpr int InfoRows = 9;
// The row of the window that counts each element type; row 8 is counted by no type.
constexpr std::array<uint8_t, ElemTypeCount> InfoCategory = {2, 3, 2, 3, 1, 7, 4, 4,
                                                             6, 6, 6, 6, 0, 8, 8, 8};
inline constexpr const char* UndefinedPart = "(undefined)";

using TInfoCounts = std::array<int32_t, InfoRows>;

// The elements whose flags under Mask equal Value, by row: rows 5 (lines) and 8 (all
// elements) are sums of the others.
void CountElementsByKind(const TElemList& store, uint16_t mask, uint16_t value,
                         TInfoCounts& counts);
int32_t CountFixedComponents(const TCompList& store);
// The edited package's name (0), value (1) or package (2) text, "(undefined)" for none.
void PartTextOf(const TCompList& store, const TElem& package, int part, std::string& text);
// The marked count of Row right-aligned in 6, the total in 8.
void CountsLine(const TInfoCounts& marked, const TInfoCounts& total, int row, std::string& text);
// The heap's allocated bytes.
int64_t UsedMemory();
// The window's lines for Store: of the board when Package is none, else of the component
// editor with that package record.
void InformationLines(const TCompList& store, const TElem* package, int64_t usedMemory,
                      std::vector<std::string>& lines);
// The Information command.
void ShowInformation();

} // namespace pcb
