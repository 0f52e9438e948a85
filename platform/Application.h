// The desktop application: our own loops pump its events, the framework's main loop never
// runs. Texts cross this boundary in the single-byte code page.
#pragma once

#include "platform/Canvas.h"
#include "platform/Form.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pcb {

class TTimer {
public:
    virtual ~TTimer() = default;
    // Repeats every IntervalMs until stopped; Start while active restarts the interval.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

    std::function<void()> OnTimer;
};

enum class TBeepKind : uint8_t { Information, Warning, Simple };

class TApplication {
public:
    virtual ~TApplication() = default;

    // The program's title where the desktop shows it for the program (its task bar or
    // icon name), never appended to a window's caption.
    virtual void SetTitle(const std::string& title) = 0;
    // Handles every pending event; with Wait, first blocks until one arrives.
    virtual void Pump(bool wait) = 0;
    // Milliseconds of a monotonic clock.
    virtual int64_t Now() const = 0;
    virtual std::unique_ptr<TTimer> CreateTimer() = 0;
    // A hidden top-level window.
    virtual std::unique_ptr<TWindow> CreateWindow() = 0;
    // A hidden dialog form.
    virtual std::unique_ptr<TDialogForm> CreateDialogForm() = 0;
    // The mouse pointer in screen pixels; moving it may be refused by the desktop.
    virtual TScreenPoint PointerPos() const = 0;
    virtual void SetPointerPos(const TScreenPoint& p) = 0;
    virtual void Beep(TBeepKind kind) = 0;
    // False when the clipboard holds no text or cannot be read.
    virtual bool ClipboardText(std::string& text) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    // The cell a text in the single-byte code page takes when drawn in Font.
    virtual TTextSize TextExtent(const TFont& font, const std::string& text) const = 0;
    // The background colour of every hint and how long a hint stays up; a desktop that
    // shows no hints ignores it.
    virtual void SetHintStyle(TColor /*color*/, int /*hidePauseMs*/) {}

    // Ends every modal loop the desktop runs (a dialog, a message box, a question inside a
    // dialog), innermost first, each as its Cancel would: a close cannot wait for them.
    virtual void EndModalLoops() {}

    // The system asks the program to end (a termination signal); it arrives while a loop
    // pumps events, as a window's close does.
    std::function<void()> OnTerminate;
};

} // namespace pcb
