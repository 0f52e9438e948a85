// Tool windows of the test desktop: plain test windows with check boxes and status texts
// that only keep what they are given; Click plays the user's click on a box.
#pragma once

#include "platform/ToolWindow.h"
#include "tests/support/TestPlatform.h"

namespace pcb::test {

class TTestCheckBox : public TTestControlOf<TCheckBox> {
public:
    explicit TTestCheckBox(std::string text) : text_(std::move(text)) {}
    void SetChecked(bool checked) override { checked_ = checked; }
    bool Checked() const override { return checked_; }
    std::string Text() const override { return text_; }
    void Click() {
        checked_ = !checked_;
        if (OnClick) OnClick();
    }

private:
    std::string text_;
    bool checked_ = false;
};

class TTestStatusText : public TTestControlOf<TStatusText> {
public:
    void SetText(const std::string& text) override { text_ = text; }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

class TTestToolWindowKit : public TToolWindowKit {
public:
    explicit TTestToolWindowKit(TTestApplication& app) : app_(app) {}
    std::unique_ptr<TWindow> CreateToolWindow() override { return app_.CreateWindow(); }
    std::unique_ptr<TCheckBox> CreateCheckBox(TWindow&, const TScreenRect& bounds,
                                              const std::string& text) override {
        auto box = std::make_unique<TTestCheckBox>(text);
        box->SetBounds(bounds);
        return box;
    }
    std::unique_ptr<TStatusText> CreateStatusText(TWindow&, const TScreenRect& bounds) override {
        auto status = std::make_unique<TTestStatusText>();
        status->SetBounds(bounds);
        return status;
    }

private:
    TTestApplication& app_;
};

} // namespace pcb::test
