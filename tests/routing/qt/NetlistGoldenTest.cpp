// The rats' nest and the histogram over a small board, drawn offscreen into the Qt back
// buffer after a full redraw and compared with reviewed images (PCB_UPDATE_GOLDEN=1
// rewrites them).
#include "board/base/ModuleReset.h"
#include "platform/qt/QtCanvas.h"
#include "routing/checks/Netlist.h"
#include "shell/view/BoardView.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/board/CompTestSupport.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

constexpr int32_t Width = 400, Height = 348, StatusPanel = 48;

class NetlistGolden : public ::testing::Test {
protected:
    NetlistGolden() {
        UndoRecording = false;
        Netlist.Hooks.ShowBusy = [](const std::string&) {};
        Netlist.Hooks.EndBusy = [] {};
        Netlist.Hooks.ShowError = [](const std::string&, uint16_t) {};
        SetDrawWindows(&window, nullptr, nullptr);
        // Three parts: one net of five pins, two of them joined by a track, and one of three
        // pins, one of which carries user flag A.
        const std::vector<int32_t> u1 = Pins("U1", {{1100, 1100}, {1100, 1300}, {1100, 1500}});
        const std::vector<int32_t> u2 = Pins("U2", {{1900, 1150}, {1900, 1450}});
        const std::vector<int32_t> u3 = Pins("U3", {{1500, 1700}, {1700, 1700}, {1300, 1250}});
        view.JoinNets(u1[0], u2[0]);
        view.JoinNets(u2[0], u3[0]);
        view.JoinNets(u3[0], u1[2]);
        view.JoinNets(u1[2], u3[2]);
        view.JoinNets(u1[1], u2[1]);
        view.JoinNets(u2[1], u3[1]);
        view.AddLine(1100, 1500, 1500, 1500, 4, 9);
        view.AddLine(1500, 1500, 1500, 1700, 4, 9);
        ChangeFlags(*view.Elem(u2[1]), FlagOperand(efUserA));
        // Twelve crossing links of two-pin nets, for bars of some length.
        for (int32_t k = 0; k < 12; ++k) {
            const std::vector<int32_t> r =
                Pins("R" + std::to_string(k + 1), {{2100 + 40 * k, 1050}, {1250 + 60 * k, 1850}});
            view.JoinNets(r[0], r[1]);
        }
        view.Sort();
        view.SetView(25, 900, 950);
    }
    ~NetlistGolden() override {
        SetDrawWindows(nullptr, nullptr, nullptr);
        ResetAllModules();
    }

    std::vector<int32_t> Pins(const std::string& name, const std::vector<TPoint>& points) {
        std::vector<TestPin> pins;
        for (std::size_t i = 0; i < points.size(); ++i)
            pins.push_back({int32_t(i + 1), points[i].X, points[i].Y});
        const int32_t comp = AddComp(view, name, points[0].X + 40, points[0].Y + 60, pins);
        std::vector<int32_t> handles;
        for (std::size_t i = 0; i < points.size(); ++i)
            handles.push_back(PinHandle(view, comp, int32_t(i + 1)));
        return handles;
    }
    QImage Picture() const {
        return canvas.Image().copy(0, StatusPanel, Width, Height - StatusPanel);
    }

    TQtCanvas canvas{Width, Height, DefaultBackgroundColor};
    TTestWindow window{canvas, Width, Height, StatusPanel};
    TBoardView view{4000, 200};
};

TEST_F(NetlistGolden, RatsNestAndHistogramOverTheBoard) {
    CompareNetlist(view, false);
    ASSERT_EQ(Netlist.LinkCount, 17);
    view.RedrawAll();
    DrawRatsNest(view);
    ExpectGoldenImage(Picture(), "ratsnest");

    view.RedrawAll();
    DrawHistogram(view);
    ExpectGoldenImage(Picture(), "histogram");
}

} // namespace
} // namespace pcb::test
