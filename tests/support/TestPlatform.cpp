/*
 * Plays a desktop on a virtual clock, without waiting in real time. Tests queue input through Then
 * and the methods built on it; Pump moves the clock to the next event or timer, delivers what is
 * due, fires timers and then paints. Surfaces gather invalid parts between paints, and a modal
 * form runs Pump until something closes it. Timers, surfaces and dialog forms enter themselves in
 * the application's lists when made and leave them when destroyed, so the application must outlive
 * them.
 */
#include "tests/support/TestPlatform.h"

#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cctype>

namespace pcb {

class TTestApplication::TTestTimer : public TTimer {
public:
    explicit TTestTimer(TTestApplication& app) : app_(app) { app_.timers_.push_back(this); }
    ~TTestTimer() override { std::erase(app_.timers_, this); }

    // An interval of 0 becomes 1: a timer that stayed due at the current time would keep a waiting
    // Pump from ever moving the clock.
    void Start(int intervalMs) override {
        interval_ = std::max(intervalMs, 1);
        due_ = app_.now_ + interval_;
        active_ = true;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }

    int64_t Due() const { return due_; }
    void FireIfDue() {
        if (!active_ || due_ > app_.now_) return;
        // Set before the handler runs, so that a Start made in it holds. It counts from now, so
        // missed periods are not made up: interval 10, due at 20 and reached at 45, fires once and
        // is next due at 55.
        due_ = app_.now_ + interval_;
        if (OnTimer) OnTimer();
    }

private:
    TTestApplication& app_;
    int interval_ = 0;
    int64_t due_ = 0;
    bool active_ = false;
};

namespace {

class TNullCanvas : public TCanvas {
public:
    void SetPen(TColor, int32_t, TRasterMode) override {}
    void SetBrush(TColor) override {}
    void SetClearBrush() override {}
    void MoveTo(int32_t, int32_t) override {}
    void LineTo(int32_t, int32_t) override {}
    void Polyline(std::span<const TCanvasPoint>) override {}
    void Polygon(std::span<const TCanvasPoint>) override {}
    void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
    void RoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
    void Arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void SetPixel(int32_t, int32_t, TColor) override {}
    void CopyRow(int32_t, int32_t, std::span<const TColor>, TRasterMode) override {}
    void TextOut(int32_t, int32_t, std::string_view, const TFont&, TColor) override {}
};

// Shared by the surfaces that have no PaintCanvas; it holds no state, so sharing does not mix
// them.
TNullCanvas NullCanvas;

} // namespace

// The parent is not owned and must outlive the surface, as coordinate mapping calls it. Creation
// order is also the order in which Pump paints.
template <class Base>
TTestSurfaceOf<Base>::TTestSurfaceOf(TTestApplication& app, TSurface* parent,
                                     const TScreenRect& bounds)
    : app_(app), parent_(parent), bounds_(bounds) {
    app_.Surfaces.push_back(this);
    app_.paintables_.push_back(this);
}

template <class Base> TTestSurfaceOf<Base>::~TTestSurfaceOf() {
    std::erase(app_.Surfaces, static_cast<TSurface*>(this));
    std::erase(app_.paintables_, static_cast<TTestPaintable*>(this));
}

template <class Base> void TTestSurfaceOf<Base>::SetBounds(const TScreenRect& bounds) {
    const bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
    bounds_ = bounds;
    // The tracking canvas was made for the old size, so the next Canvas() call makes a new one; a
    // reference taken earlier is then no longer valid. A mere move keeps it.
    if (resized) tracked_.reset();
    if (resized && this->OnResize) this->OnResize(*this);
}

template <class Base> void TTestSurfaceOf<Base>::Invalidate(const TScreenRect& rect) {
    invalidParts_.push_back(rect);
}

// Drawing done outside a paint first becomes invalid parts of its own. A hidden surface keeps its
// parts until it is painted visible.
template <class Base> void TTestSurfaceOf<Base>::PaintIfInvalid() {
    if (tracked_) {
        for (const TScreenRect& part : tracked_->Drawn())
            Invalidate(part);
        tracked_->Forget();
    }
    if (invalidParts_.empty() || !visible_) return;
    // The handler gets one rectangle around all the parts: 0,0,10,10 and 20,5,30,40 give
    // 0,0,30,40. PaintedParts still records them singly.
    TScreenRect clip = invalidParts_.front();
    for (const TScreenRect& r : invalidParts_)
        clip = {std::min(clip.left, r.left), std::min(clip.top, r.top),
                std::max(clip.right, r.right), std::max(clip.bottom, r.bottom)};
    PaintedParts.insert(PaintedParts.end(), invalidParts_.begin(), invalidParts_.end());
    // Emptied before the handler runs, so that what it invalidates waits for the next paint.
    invalidParts_.clear();
    ++paints_;
    if (this->OnPaint) this->OnPaint(*this, clip);
    // What the paint handler drew shows in this paint.
    if (tracked_) tracked_->Forget();
}

template <class Base> TCanvas& TTestSurfaceOf<Base>::Canvas() {
    if (!PaintCanvas) return NullCanvas;
    // The wrapper is kept while the target stays the same, so drawings gather across calls;
    // another PaintCanvas needs a new one.
    if (!tracked_ || &tracked_->Target() != PaintCanvas)
        tracked_ =
            std::make_unique<TTrackedCanvas>(*PaintCanvas, bounds_.Width(), bounds_.Height());
    return *tracked_;
}

template <class Base> void TTestSurfaceOf<Base>::Repaint() {
    PaintIfInvalid();
}

template <class Base>
TScreenPoint TTestSurfaceOf<Base>::ClientToScreen(const TScreenPoint& p) const {
    // Bounds are relative to the parent, so each level adds its origin: 1,2 in a child at 10,20 of
    // a window at 100,100 becomes 11,22 and then 111,122.
    const TScreenPoint q{p.x + bounds_.left, p.y + bounds_.top};
    return parent_ ? parent_->ClientToScreen(q) : q;
}

template <class Base>
TScreenPoint TTestSurfaceOf<Base>::ScreenToClient(const TScreenPoint& p) const {
    const TScreenPoint origin = ClientToScreen({0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

template <class Base>
std::unique_ptr<TSurface> TTestSurfaceOf<Base>::CreateChild(const TScreenRect& bounds) {
    return std::make_unique<TTestSurface>(app_, this, bounds);
}

// The template bodies are in this source file, so a further base class needs its own line here to
// link.
template class TTestSurfaceOf<TSurface>;
template class TTestSurfaceOf<TWindow>;

TTestWindow::TTestWindow(TTestApplication& app)
    : TTestSurfaceOf<TWindow>(app, nullptr, {100, 100, 900, 700}) {}

void TTestWindow::Activate() {
    Foreground = true;
    ++Activations;
}

std::unique_ptr<TPanel> TTestWindow::CreatePanel(const TScreenRect& bounds) {
    auto panel = std::make_unique<TTestPanel>();
    panel->SetBounds(bounds);
    return panel;
}

std::unique_ptr<TBevel> TTestPanel::CreateBevel(const TScreenRect& bounds) {
    auto bevel = std::make_unique<TTestBevel>();
    bevel->SetBounds(bounds);
    return bevel;
}

std::unique_ptr<TLabel> TTestPanel::CreateLabel(const TScreenRect& bounds, const TFont& font) {
    auto label = std::make_unique<TTestLabel>();
    label->SetBounds(bounds);
    label->SetFont(font);
    // The caller owns the label; this pointer may be used only while the label lives.
    Labels.push_back(label.get());
    return label;
}

std::unique_ptr<TImage> TTestPanel::CreateImage(const TScreenRect& bounds) {
    auto image = std::make_unique<TTestImage>();
    image->SetBounds(bounds);
    Images.push_back(image.get());
    return image;
}

TTestPushButton::TTestPushButton(TTestDialogForm& form, const std::string& caption)
    : form_(form), caption_(caption) {
    form_.Buttons.push_back(this);
}

TTestPushButton::~TTestPushButton() {
    std::erase(form_.Buttons, static_cast<TPushButton*>(this));
}

TTestDialogForm::TTestDialogForm(TTestApplication& app) : app_(app) {
    app_.DialogForms.push_back(this);
}

TTestDialogForm::~TTestDialogForm() {
    std::erase(app_.DialogForms, this);
}

std::unique_ptr<TPanel> TTestDialogForm::CreatePanel(const TScreenRect& bounds) {
    auto panel = std::make_unique<TTestPanel>();
    panel->SetBounds(bounds);
    Panels.push_back(panel.get());
    return panel;
}

std::unique_ptr<TPushButton> TTestDialogForm::CreateButton(const TScreenRect& bounds,
                                                           const std::string& caption) {
    auto button = std::make_unique<TTestPushButton>(*this, caption);
    button->SetBounds(bounds);
    return button;
}

TModalResult TTestDialogForm::ShowModal() {
    showing_ = true;
    result_ = TModalResult::None;
    ShownAt.push_back(app_.Now());
    // Events delivered here may close the form. If nothing more can happen, Pump throws, which
    // ends the loop.
    while (showing_)
        app_.Pump(true);
    ClosedAt.push_back(app_.Now());
    return result_;
}

void TTestDialogForm::Close(TModalResult result) {
    // The first Close decides the result; later ones change nothing.
    if (!showing_) return;
    showing_ = false;
    result_ = result;
}

// Enter clicks the first default button and Escape the first cancel button, in creation order.
// Without a match, Escape closes the form as cancelled and Enter does nothing.
void TTestDialogForm::Press(int virtualKey) {
    if (!showing_) return;
    const bool enter = virtualKey == vkReturn;
    if (!enter && virtualKey != vkEscape) return;
    for (TPushButton* b : Buttons)
        if (enter ? b->Default() : b->Cancel()) {
            Click(*b);
            return;
        }
    if (!enter) Close(TModalResult::Cancel);
}

TTestApplication::TTestApplication() = default;
TTestApplication::~TTestApplication() = default;

// Without wait the clock stands still and only what is already due is handled.
void TTestApplication::Pump(bool wait) {
    const auto eventDue = [&] { return !script_.empty() && script_.front().At <= now_; };
    const auto timerDue = [&] {
        return std::any_of(timers_.begin(), timers_.end(),
                           [&](TTestTimer* t) { return t->IsActive() && t->Due() <= now_; });
    };
    if (wait && !eventDue() && !timerDue()) {
        // Jumps to the earliest moment: at 100, with an event at 150 and a timer at 130, the clock
        // goes to 130 and the event stays queued.
        int64_t next = script_.empty() ? INT64_MAX : script_.front().At;
        for (TTestTimer* t : timers_)
            if (t->IsActive()) next = std::min(next, t->Due());
        // Running timers alone could keep a modal loop going forever, so with the script empty
        // they may go on only IdleLimitMs past the last event.
        if (next == INT64_MAX || (script_.empty() && next - lastDelivered_ > IdleLimitMs))
            throw TScriptExhausted();
        now_ = next;
    }
    if (wait) ++Wakes;
    while (eventDue()) {
        // Taken off the queue before it runs, since an event may show a modal form whose own Pump
        // must not deliver it again.
        auto deliver = std::move(script_.front().Deliver);
        script_.pop_front();
        lastDelivered_ = now_;
        deliver();
    }
    // Handlers may create or destroy timers, so the pass walks a copy and skips those no longer
    // listed. The paint pass below does the same, after events and timers, so that it shows their
    // changes.
    for (TTestTimer* t : std::vector<TTestTimer*>(timers_))
        if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) t->FireIfDue();
    for (TTestPaintable* p : std::vector<TTestPaintable*>(paintables_))
        if (std::find(paintables_.begin(), paintables_.end(), p) != paintables_.end())
            p->PaintIfInvalid();
}

std::unique_ptr<TTimer> TTestApplication::CreateTimer() {
    return std::make_unique<TTestTimer>(*this);
}

std::unique_ptr<TWindow> TTestApplication::CreateWindow() {
    return std::make_unique<TTestWindow>(*this);
}

std::unique_ptr<TDialogForm> TTestApplication::CreateDialogForm() {
    return std::make_unique<TTestDialogForm>(*this);
}

// Moves the pointer without calling a mouse handler, unlike MouseMoveNow.
void TTestApplication::SetPointerPos(const TScreenPoint& p) {
    Pointer = p;
    ++PointerMoves;
}

bool TTestApplication::ClipboardText(std::string& text) {
    if (ClipboardFails || !ClipboardHasText) return false;
    text = Clipboard;
    return true;
}

bool TTestApplication::SetClipboardText(const std::string& text) {
    if (ClipboardFails) return false;
    Clipboard = text;
    ClipboardHasText = true;
    return true;
}

TTextSize TTestApplication::TextExtent(const TFont& font, const std::string& text) const {
    // Fixed text is 8 wide even when bold. "R12" in a bold proportional font of height 12 measures
    // 21 by 15.
    const int cell = font.Face == TFontFace::Fixed ? 8 : font.Bold ? 7 : 6;
    return {cell * int32_t(text.size()), font.Height + 3};
}

void TTestApplication::Then(std::function<void()> event) {
    // Times only grow, which keeps the script sorted, as Pump looks only at its front. With the
    // script's end at 300 and the clock at 500, the event falls at 500 + StepMs.
    scriptEnd_ = std::max(scriptEnd_, now_) + StepMs;
    script_.push_back({scriptEnd_, std::move(event)});
}

// Queues nothing itself: it only delays the events added after it.
void TTestApplication::Idle(int ms) {
    scriptEnd_ = std::max(scriptEnd_, now_) + ms;
}

void TTestApplication::Press(TSurface& s, int virtualKey, TShiftState shift, uint8_t ch) {
    // The surface is held by reference and must live until the event is delivered.
    Then([&s, virtualKey, shift, ch] { PressNow(s, virtualKey, shift, ch); });
}

// Modifiers go down in table order and up in reverse, each with the state after its own change.
// The character follows only when the key-down was not handled.
void TTestApplication::PressNow(TSurface& s, int virtualKey, TShiftState shift, uint8_t ch) {
    static constexpr struct {
        TShiftState bit;
        int vk;
    } modifiers[] = {{ssShift, vkShift}, {ssCtrl, vkControl}, {ssAlt, vkMenu}};
    TShiftState held = 0;
    for (auto [bit, vk] : modifiers)
        if (shift & bit) {
            held |= bit;
            if (s.OnKeyDown) s.OnKeyDown(vk, held);
        }
    const bool handled = s.OnKeyDown && s.OnKeyDown(virtualKey, held);
    if (!handled && ch && s.OnKeyPress) s.OnKeyPress(ch);
    if (s.OnKeyUp) s.OnKeyUp(virtualKey, held);
    for (int k = 2; k >= 0; --k)
        if (shift & modifiers[k].bit) {
            held &= ~modifiers[k].bit;
            if (s.OnKeyUp) s.OnKeyUp(modifiers[k].vk, held);
        }
}

void TTestApplication::Type(TSurface& s, const std::string& text) {
    for (char c : text) {
        const uint8_t ch = uint8_t(c);
        // Letters and digits have their upper-case ASCII code as virtual key, so 'a' sends key 'A'
        // with character 'a'; other characters send key 0.
        const int vk = std::isalnum(ch) ? std::toupper(ch) : 0;
        Press(s, vk, 0, ch);
    }
}

void TTestApplication::Wheel(TSurface& s, bool up, TShiftState shift) {
    Then([&s, up, shift] {
        // Looked up on delivery, so a handler set after queueing still counts.
        auto& handler = up ? s.OnWheelUp : s.OnWheelDown;
        if (handler) handler(shift);
    });
}

void TTestApplication::MouseDown(TSurface& s, TMouseButton button, TShiftState shift, int x,
                                 int y) {
    // The pressed button's own bit joins the shift state, as handlers get both.
    const TShiftState held = shift | (button == TMouseButton::Left    ? ssLeft
                                      : button == TMouseButton::Right ? ssRight
                                                                      : ssMiddle);
    Then([&s, button, held, x, y] {
        if (s.OnMouseDown) s.OnMouseDown(button, held, x, y);
    });
}

void TTestApplication::MouseMove(TSurface& s, TShiftState shift, int x, int y) {
    Then([this, &s, shift, x, y] { MouseMoveNow(s, shift, x, y); });
}

void TTestApplication::MouseMoveNow(TSurface& s, TShiftState shift, int x, int y) {
    // Set before the handler, which may read the pointer's place on the screen.
    Pointer = s.ClientToScreen({x, y});
    if (s.OnMouseMove) s.OnMouseMove(shift, x, y);
}

void TTestApplication::CloseRequest(TWindow& w) {
    Then([this, &w] {
        // A window without a close query agrees to close. It is then hidden, not destroyed.
        const bool close = !w.OnCloseQuery || w.OnCloseQuery();
        CloseAnswers.push_back(close);
        if (close) w.Hide();
    });
}

bool TTestDialog::Execute() {
    ++Shown;
    // A Cancel counts only while the dialog is shown, for instance from WhileShown; an earlier one
    // is forgotten.
    cancelled_ = false;
    if (WhileShown) WhileShown();
    return accept_ && !cancelled_;
}

} // namespace pcb
