// Boards for the netlist check: components of single pins placed where a test wants them,
// nets as rings in a given order, copper between pins, and the module's hooks recorded.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "board/undo/UndoRedo.h"
#include "routing/checks/Netlist.h"
#include "shell/view/BoardView.h"
#include "tests/support/board/CompTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <string>
#include <utility>
#include <vector>

namespace pcb::test {

struct TShownError {
    std::string Text;
    uint16_t Help;
    bool operator==(const TShownError&) const = default;
};

// A view with the netlist editor's interface; its change notification makes the state
// stale as the board editor's does.
class TNetlistView : public TBoardView, public TNetlistEditor {
public:
    TNetlistView() : TBoardView(4000, 200) {}
    TBoardView& NetlistBoard() override { return *this; }
    uint8_t& NetlistState() override { return state; }
    void SetCursorMode(int mode) override { modes.push_back(mode); }
    void Changed(bool elements) override {
        if (elements) MakeNetlistStale(*this);
    }

    uint8_t state = nsStale;
    std::vector<int> modes;
};

class NetlistFixture : public ::testing::Test {
protected:
    NetlistFixture() {
        UndoRecording = false;
        Netlist.Hooks.ShowBusy = [this](const std::string& text) { Busy.push_back(text); };
        Netlist.Hooks.EndBusy = [this] { ++BusyEnds; };
        Netlist.Hooks.ShowError = [this](const std::string& text, uint16_t help) {
            Errors.push_back({text, help});
        };
    }
    ~NetlistFixture() override { ResetAllModules(); }

    // A component "U<n>" with pins 1.. at the points; the pin handles.
    std::vector<int32_t> Part(const std::vector<TPoint>& points) {
        std::vector<TestPin> pins;
        for (std::size_t i = 0; i < points.size(); ++i)
            pins.push_back({int32_t(i + 1), points[i].X, points[i].Y});
        const int32_t comp =
            AddComp(board, "U" + std::to_string(++parts_), points[0].X, points[0].Y + 200, pins);
        std::vector<int32_t> handles;
        for (std::size_t i = 0; i < points.size(); ++i)
            handles.push_back(PinHandle(board, comp, int32_t(i + 1)));
        return handles;
    }
    int32_t Pin(int32_t x, int32_t y) { return Part({{x, y}})[0]; }
    // The ring in this order: each pad joins after the one before.
    void Net(const std::vector<int32_t>& pads) {
        for (std::size_t i = 1; i < pads.size(); ++i)
            board.JoinNets(pads[i - 1], pads[i]);
    }
    void Copper(int32_t a, int32_t b) {
        const TElem& p = *board.Elem(a);
        const TElem& q = *board.Elem(b);
        board.AddLine(p.X(), p.Y(), q.X(), q.Y(), 4, 9);
    }
    // Pins on a coarse grid (many equal distances), nets of random pins with some free
    // pads, random copper between pins and pads.
    void RandomBoard(std::mt19937& rng) {
        const int32_t pitch = 50 * int32_t(1 + rng() % 3);
        const auto at = [&] {
            return TPoint{1000 + pitch * int32_t(rng() % 20), 1000 + pitch * int32_t(rng() % 20)};
        };
        std::vector<int32_t> pads;
        std::vector<TPoint> taken;
        const auto fresh = [&] {
            for (;;) {
                const TPoint p = at();
                if (std::find(taken.begin(), taken.end(), p) == taken.end()) {
                    taken.push_back(p);
                    return p;
                }
            }
        };
        const int parts = 2 + int(rng() % 8);
        for (int c = 0; c < parts; ++c) {
            std::vector<TPoint> points;
            for (int k = 1 + int(rng() % 8); k > 0; --k)
                points.push_back(fresh());
            const std::vector<int32_t> added = Part(points);
            pads.insert(pads.end(), added.begin(), added.end());
        }
        for (int k = int(rng() % 3); k > 0; --k) {
            const TPoint p = fresh();
            pads.push_back(board.AddPad(p.X, p.Y, 1));
        }
        for (int k = int(rng() % 12); k > 0; --k)
            board.JoinNets(pads[rng() % pads.size()], pads[rng() % pads.size()]);
        for (int k = int(rng() % 10); k > 0; --k) {
            const int32_t a = pads[rng() % pads.size()], b = pads[rng() % pads.size()];
            if (a != b) Copper(a, b);
        }
    }
    std::vector<TLinkEntry> Links() const {
        return {Netlist.LinkList.begin(), Netlist.LinkList.begin() + Netlist.LinkCount};
    }
    void Compare(bool markShorts = false) {
        board.Sort();
        CompareNetlist(board, markShorts, &state);
    }
    bool Marked(int32_t h) const { return board.Elem(h)->Has(efMarked); }

    CheckedStore<TUndoList> board{40000, 200};
    uint8_t state = nsStale;
    std::vector<std::string> Busy;
    int BusyEnds = 0;
    std::vector<TShownError> Errors;

private:
    int parts_ = 0;
};

} // namespace pcb::test
