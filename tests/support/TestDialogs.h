// Standard dialogs for tests: each answers from the factory's script and records what it
// was asked to show.
#pragma once

#include "platform/StandardDialog.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pcb {

class TTestDialogFactory : public TDialogFactory {
public:
    // The next file dialog's answer: the chosen names, or nullopt to cancel (also once the
    // script is used up).
    std::deque<std::optional<std::vector<std::string>>> FileAnswers;
    // The next colour dialog's answer: the colour, or nullopt to cancel; it then sets
    // custom colour 0 to CustomColor0 either way, as a user might.
    std::deque<std::optional<TColor>> ColorAnswers;
    TColor CustomColor0 = 0;

    std::vector<TFileDialogOptions> FileShown;
    int ColorShown = 0;
    std::function<void()> WhileShown;

    std::unique_ptr<TFileDialog> CreateFileDialog(TWindow* owner) override {
        return std::make_unique<TFile>(*this, owner);
    }
    std::unique_ptr<TColorDialog> CreateColorDialog(TWindow* owner) override {
        return std::make_unique<TColour>(*this, owner);
    }

private:
    class TFile : public TFileDialog {
    public:
        TFile(TTestDialogFactory& f, TWindow* owner) : f_(f), owner_(owner) {}
        TWindow* Owner() const override { return owner_; }
        bool Execute() override {
            f_.FileShown.push_back(Options);
            if (f_.WhileShown) f_.WhileShown();
            // Cancelled while shown: the script's answer waits for the next dialog.
            if (cancelled_) return false;
            std::optional<std::vector<std::string>> a;
            if (!f_.FileAnswers.empty()) {
                a = f_.FileAnswers.front();
                f_.FileAnswers.pop_front();
            }
            if (a) Files = *a;
            return a.has_value();
        }
        void Cancel() override { cancelled_ = true; }

    private:
        TTestDialogFactory& f_;
        TWindow* owner_;
        bool cancelled_ = false;
    };

    class TColour : public TColorDialog {
    public:
        TColour(TTestDialogFactory& f, TWindow* owner) : f_(f), owner_(owner) {}
        TWindow* Owner() const override { return owner_; }
        bool Execute() override {
            ++f_.ColorShown;
            std::optional<TColor> a;
            if (!f_.ColorAnswers.empty()) {
                a = f_.ColorAnswers.front();
                f_.ColorAnswers.pop_front();
            }
            CustomColors[0] = f_.CustomColor0;
            if (a) Color = *a;
            return a.has_value();
        }
        // It answers at once: nothing runs while it is shown that could cancel it.
        void Cancel() override {}

    private:
        TTestDialogFactory& f_;
        TWindow* owner_;
    };
};

} // namespace pcb
