// The board reader on any bytes, in either form: it ends, shows at most one message and
// leaves a consistent store; a board it read without a message is saved again (or refused
// with one message) and reads back to the same board. Read as a part list for that board,
// the bytes give at most one message too.
#include "FuzzInput.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"

#include <algorithm>
#include <vector>

namespace {

using namespace pcb;

class AnyPanel : public ErrorPanel {
public:
    void ShowError(const std::string&, uint16_t) override { ++shown; }
    int shown = 0;
};

// Large enough that no input of the fuzzer's size fills it.
constexpr int32_t Capacity = 1 << 14, Components = 1024;

bool Consistent(const TCompList& store) {
    std::vector<std::string> findings;
    store.CheckConsistency(findings);
    return findings.empty();
}

std::string ElemImage(const TElem& e) {
    std::string bytes(reinterpret_cast<const char*>(e.Bytes()), ElemSize(e));
    // Net links are handles, which the read numbers anew.
    if (e.Type() == etPad) bytes.replace(rec::NextInNet, 4, 4, '\0');
    return bytes;
}

// The elements as sorted images, components with their members in list order; the tables.
std::string Snapshot(const TCompList& store) {
    std::vector<std::string> images;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (e.Has(efMember)) continue;
        if (e.Type() != etComponent) {
            images.push_back(ElemImage(e));
            continue;
        }
        std::string s(reinterpret_cast<const char*>(e.Bytes()), rec::Handles);
        for (int32_t i = 0; i < e.Count(); ++i)
            s += store.Elem(e.HandleAt(i)) ? ElemImage(*store.Elem(e.HandleAt(i))) : "-";
        images.push_back(s);
    }
    std::sort(images.begin(), images.end());
    std::string all;
    for (const std::string& i : images)
        all += i + '\n';
    int32_t nets = 0, single = 0, largest = 0;
    const_cast<TCompList&>(store).CountNets(nets, single, largest);
    all += std::to_string(nets) + " " + std::to_string(largest);
    return all;
}

bool SameTables(const TBoardSetup& setup) {
    return BoardSetup == setup;
}

bool Read(TCompList& store, const std::string& name) {
    BoardFile.Store = &store;
    BoardFile.Name = name;
    bool ok = false, isNew = false;
    BoardFile.Read(ok, isNew);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace pcb::fuzz;
    InputFile input(data, size);
    AnyPanel panel;
    ErrorPanel* previous = SetErrorPanel(&panel);
    ResetAllModules();
    TCompList board(Capacity, Components);
    bool ok = Read(board, input.Name());
    if (panel.shown > 1 || !Consistent(board) || ok != (panel.shown == 0)) std::abort();
    if (ok) {
        const std::string first = Snapshot(board);
        const TBoardSetup setup = BoardSetup;
        const auto pads = PadTypes;
        const auto lines = LineTypes;
        for (TFileFormat format : {ffBinary, ffText}) {
            RdWrElem.FileFormat = format;
            BoardFile.Name = ScratchDir() / "again.PCB";
            bool saved = false;
            BoardFile.Write(saved);
            if (!saved) {
                if (panel.shown != 1) std::abort();
                break;
            }
            TCompList back(Capacity, Components);
            if (!Read(back, ScratchDir() / "again.PCB") || panel.shown != 0) std::abort();
            if (Snapshot(back) != first || !SameTables(setup) || PadTypes != pads ||
                LineTypes != lines)
                std::abort();
            BoardFile.Store = &board;
        }
    }
    // The same bytes as a part list for the board just read.
    panel.shown = 0;
    NetlistFile.Store = &board;
    NetlistFile.Name = input.Name();
    bool read = false, isNew = false;
    NetlistFile.Read(read, isNew);
    if (panel.shown > 1 || !Consistent(board)) std::abort();
    NetlistFile.Store = nullptr;
    BoardFile.Store = nullptr;
    SetErrorPanel(previous);
    return 0;
}
