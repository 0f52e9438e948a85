// A desktop for tests: scripted input events, a virtual clock that jumps to the next event
// or timer, and records of beeps, captions, surfaces and dialogs.
#pragma once

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/StandardDialog.h"
#include "platform/TrackedCanvas.h"

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pcb {

class TTestApplication;

// Thrown by a blocking pump that would wait for input the script no longer holds.
class TScriptExhausted : public std::runtime_error {
public:
    TScriptExhausted() : std::runtime_error("waiting for input beyond the end of the script") {}
};

class TTestPaintable {
public:
    virtual ~TTestPaintable() = default;
    virtual void PaintIfInvalid() = 0;
};

template <class Base> class TTestSurfaceOf : public Base, public TTestPaintable {
public:
    TTestSurfaceOf(TTestApplication& app, TSurface* parent, const TScreenRect& bounds);
    ~TTestSurfaceOf() override;

    TScreenRect Bounds() const override { return bounds_; }
    void SetBounds(const TScreenRect& bounds) override;
    int ClientWidth() const override { return bounds_.Width(); }
    int ClientHeight() const override { return bounds_.Height(); }
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool IsVisible() const override { return visible_; }
    void Invalidate() override { Invalidate({0, 0, bounds_.Width(), bounds_.Height()}); }
    void Invalidate(const TScreenRect& rect) override;
    void Repaint() override;
    TScreenPoint ClientToScreen(const TScreenPoint& p) const override;
    TScreenPoint ScreenToClient(const TScreenPoint& p) const override;
    std::unique_ptr<TSurface> CreateChild(const TScreenRect& bounds) override;
    void SetCursor(TCursorShape shape) override { cursor_ = shape; }
    TCursorShape Cursor() const override { return cursor_; }
    // PaintCanvas when set, else a canvas that draws nothing. What is drawn on PaintCanvas
    // outside a paint asks for a paint of the drawn parts at the next pump, as on the desktop.
    TCanvas& Canvas() override;

    void PaintIfInvalid() override;
    TSurface* Parent() const { return parent_; }
    int Paints() const { return paints_; }

    TCanvas* PaintCanvas = nullptr;
    // Every part painted, as invalidated; the paint handler gets their bounds.
    std::vector<TScreenRect> PaintedParts;

private:
    TTestApplication& app_;
    TSurface* parent_;
    TScreenRect bounds_;
    bool visible_ = false;
    std::vector<TScreenRect> invalidParts_;
    int paints_ = 0;
    std::unique_ptr<TTrackedCanvas> tracked_;
    TCursorShape cursor_ = TCursorShape::Normal;
};

using TTestSurface = TTestSurfaceOf<TSurface>;

// Controls that only keep what they are given.
template <class Base> class TTestControlOf : public Base {
public:
    TScreenRect Bounds() const override { return bounds_; }
    void SetBounds(const TScreenRect& bounds) override { bounds_ = bounds; }
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool IsVisible() const override { return visible_; }
    void SetHint(const std::string& hint) override { hint_ = hint; }
    std::string Hint() const override { return hint_; }

private:
    TScreenRect bounds_;
    bool visible_ = true;
    std::string hint_;
};

using TTestBevel = TTestControlOf<TBevel>;

class TTestLabel : public TTestControlOf<TLabel> {
public:
    void SetText(const std::string& text) override { text_ = text; }
    std::string Text() const override { return text_; }
    void SetFont(const TFont& font) override { font_ = font; }
    TFont Font() const override { return font_; }
    void SetTextColor(TColor color) override { textColor_ = color; }
    TColor TextColor() const override { return textColor_; }
    void SetTransparent(bool transparent) override { transparent_ = transparent; }
    bool Transparent() const override { return transparent_; }
    void SetBackground(TColor color) override { background_ = color; }
    TColor Background() const override { return background_; }
    void SetAlignment(TAlignment alignment) override { alignment_ = alignment; }
    TAlignment Alignment() const override { return alignment_; }
    void Repaint() override { ++Repaints; }

    int Repaints = 0;

private:
    std::string text_;
    TFont font_;
    TColor textColor_ = 0, background_ = 0;
    bool transparent_ = false;
    TAlignment alignment_ = TAlignment::Left;
};

class TTestImage : public TTestControlOf<TImage> {
public:
    void SetPicture(const TPicture& picture) override { picture_ = picture; }
    const TPicture& Picture() const override { return picture_; }

private:
    TPicture picture_;
};

class TTestPanel : public TTestControlOf<TPanel> {
public:
    std::unique_ptr<TBevel> CreateBevel(const TScreenRect& bounds) override;
    std::unique_ptr<TLabel> CreateLabel(const TScreenRect& bounds, const TFont& font) override;
    std::unique_ptr<TImage> CreateImage(const TScreenRect& bounds) override;
    // In creation order, while they live.
    std::vector<TLabel*> Labels;
    std::vector<TImage*> Images;
};

class TTestDialogForm;

class TTestPushButton : public TTestControlOf<TPushButton> {
public:
    TTestPushButton(TTestDialogForm& form, const std::string& caption);
    ~TTestPushButton() override;
    std::string Caption() const override { return caption_; }
    void SetDefault(bool on) override { default_ = on; }
    bool Default() const override { return default_; }
    void SetCancel(bool on) override { cancel_ = on; }
    bool Cancel() const override { return cancel_; }

private:
    TTestDialogForm& form_;
    std::string caption_;
    bool default_ = false, cancel_ = false;
};

// ShowModal pumps the application, waiting, until the form closes.
class TTestDialogForm : public TDialogForm {
public:
    explicit TTestDialogForm(TTestApplication& app);
    ~TTestDialogForm() override;

    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetClientSize(int width, int height) override { size_ = {width, height}; }
    int ClientWidth() const override { return size_.x; }
    int ClientHeight() const override { return size_.y; }
    void SetColor(TColor color) override { color_ = color; }
    TColor Color() const override { return color_; }
    void SetSystemMenu(bool on) override { systemMenu_ = on; }
    bool SystemMenu() const override { return systemMenu_; }
    std::unique_ptr<TPanel> CreatePanel(const TScreenRect& bounds) override;
    std::unique_ptr<TPushButton> CreateButton(const TScreenRect& bounds,
                                              const std::string& caption) override;
    TModalResult ShowModal() override;
    bool Showing() const override { return showing_; }
    void Close(TModalResult result) override;
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }

    // A key while the form is shown: Enter clicks the default button, Esc the cancel one.
    void Press(int virtualKey);

    std::vector<TPushButton*> Buttons;
    std::vector<TTestPanel*> Panels;
    std::vector<std::string> Messages;
    // The application's clock when each ShowModal began and ended.
    std::vector<int64_t> ShownAt, ClosedAt;

private:
    TTestApplication& app_;
    std::string caption_;
    TScreenPoint size_;
    TColor color_ = 0;
    bool systemMenu_ = false, showing_ = false;
    TModalResult result_ = TModalResult::None;
};

class TTestWindow : public TTestSurfaceOf<TWindow> {
public:
    explicit TTestWindow(TTestApplication& app);

    void SetCaption(const std::string& caption) override { Caption = caption; }
    bool IsForeground() const override { return Foreground; }
    void Activate() override;
    // The bounds are the normal bounds: a maximised test window keeps its size.
    TScreenRect NormalBounds() const override { return Bounds(); }
    void SetNormalBounds(const TScreenRect& bounds) override { SetBounds(bounds); }
    TWindowState State() const override { return WindowState; }
    void SetState(TWindowState state) override { WindowState = state; }
    void SetMinimumSize(int width, int height) override { MinimumSize = {width, height}; }
    void CenterOnScreen() override { ++Centerings; }
    std::unique_ptr<TPanel> CreatePanel(const TScreenRect& bounds) override;

    std::string Caption;
    bool Foreground = true;
    int Activations = 0;
    TWindowState WindowState = TWindowState::Normal;
    TScreenPoint MinimumSize;
    int Centerings = 0;
};

class TTestApplication : public TApplication {
public:
    // Virtual time between two scripted events: each blocking wait that has no event due
    // yet delivers exactly the next one.
    static constexpr int StepMs = 10;
    // A blocking wait this long after the last scripted event means the test hangs.
    static constexpr int IdleLimitMs = 60000;

    TTestApplication();
    ~TTestApplication() override;

    void SetTitle(const std::string& title) override { Title = title; }
    void Pump(bool wait) override;
    int64_t Now() const override { return now_; }
    std::unique_ptr<TTimer> CreateTimer() override;
    std::unique_ptr<TWindow> CreateWindow() override;
    std::unique_ptr<TDialogForm> CreateDialogForm() override;
    TScreenPoint PointerPos() const override { return Pointer; }
    void SetPointerPos(const TScreenPoint& p) override;
    void Beep(TBeepKind kind) override { Beeps.push_back(kind); }
    bool ClipboardText(std::string& text) override;
    bool SetClipboardText(const std::string& text) override;
    // Fixed metrics: Height + 3 pixels high; a character 6 pixels wide in the sans face,
    // 7 when bold, 8 in the fixed face.
    TTextSize TextExtent(const TFont& font, const std::string& text) const override;

    // Appends an event to the script, StepMs after the previous one (or after now).
    void Then(std::function<void()> event);
    // Delivers nothing for the given time: the next scripted event comes that much later.
    void Idle(int ms);
    bool ScriptDone() const { return script_.empty(); }

    // Scripted input. Press holds the modifiers of Shift down around the key, as a
    // keyboard does; Ch is the character the key types, if any.
    void Press(TSurface& s, int virtualKey, TShiftState shift = 0, uint8_t ch = 0);
    void Type(TSurface& s, const std::string& text);
    void Wheel(TSurface& s, bool up, TShiftState shift = 0);
    void MouseDown(TSurface& s, TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TSurface& s, TShiftState shift, int x, int y);
    // The same input at once, from within a scripted event.
    static void PressNow(TSurface& s, int virtualKey, TShiftState shift = 0, uint8_t ch = 0);
    void MouseMoveNow(TSurface& s, TShiftState shift, int x, int y);
    void CloseRequest(TWindow& w);

    std::string Title;
    std::vector<TBeepKind> Beeps;
    TScreenPoint Pointer{400, 300};
    int PointerMoves = 0;
    std::string Clipboard;
    bool ClipboardHasText = false;
    bool ClipboardFails = false;
    std::vector<TSurface*> Surfaces;           // alive, in creation order
    std::vector<TTestDialogForm*> DialogForms; // alive, in creation order
    std::vector<bool> CloseAnswers;
    // Blocking pumps that returned: the times a waiting loop woke.
    int Wakes = 0;

private:
    class TTestTimer;
    struct TScripted {
        int64_t At;
        std::function<void()> Deliver;
    };
    template <class Base> friend class TTestSurfaceOf;

    int64_t now_ = 0;
    int64_t scriptEnd_ = 0;
    int64_t lastDelivered_ = 0;
    std::deque<TScripted> script_;
    std::vector<TTestTimer*> timers_;
    std::vector<TTestPaintable*> paintables_;
};

// A standard dialog that answers as scripted (Cancel from WhileShown makes it refuse) and
// counts how often it was shown.
class TTestDialog : public TStandardDialog {
public:
    TTestDialog(TWindow* owner, bool accept) : owner_(owner), accept_(accept) {}
    TWindow* Owner() const override { return owner_; }
    bool Execute() override;
    void Cancel() override { cancelled_ = true; }

    int Shown = 0;
    std::function<void()> WhileShown;

private:
    TWindow* owner_;
    bool accept_;
    bool cancelled_ = false;
};

} // namespace pcb
