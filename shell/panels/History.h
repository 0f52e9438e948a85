// The line editor that every typed value goes through, its validators, the history of
// earlier entries shared by all input lines, the key loops of message and question panels
// and the three bells.
#pragma once

#include "board/store/Comps.h"
#include "shell/keys/Keyboard.h"
#include "shell/panels/TextMsg.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

constexpr std::size_t HistorySize = 1024;

enum : uint8_t { tcOverwrite = 0, tcInsert = 1, tcPrevious = 2 };

// Settings kept in the configuration file.
struct THistoryState {
    uint8_t TextCursorMode = tcPrevious;
    uint8_t InsertMode = 1;
    uint8_t ErrorBellOn = 1;
    uint8_t BadOperandBellOn = 1;
    uint8_t BadKeyBellOn = 1;
    uint8_t UppercaseNames = 1;
    // The option Dimensions Shown (0 in units, 1 as metric), owned by the Options menu.
    uint8_t DimensionsShown = 1;
    std::string LastCompName = "U0";
    // Length-prefixed entries, newest first, ended by a zero length or the buffer's end.
    std::array<uint8_t, HistorySize> HistoryBuffer{};

    void Reset() { *this = THistoryState{}; }
};
extern THistoryState History;

using TCharSet = std::bitset<256>;
extern const TCharSet UnsignedIntChars;
extern const TCharSet SignedIntChars;
extern const TCharSet DimensionChars;
extern const TCharSet CompNameChars;
// Source without 'a'..'z' while UppercaseNames is on, so typed letters are upper-cased.
void NameCharSet(const TCharSet& source, TCharSet& dest);

void InfoBell();
void WarningBell();
void BadKeyBell();

class THistoryList {
public:
    // Reads the entries of Buffer; the destructor writes them back.
    THistoryList(uint8_t* buffer, int32_t size);
    ~THistoryList();
    THistoryList(const THistoryList&) = delete;
    THistoryList& operator=(const THistoryList&) = delete;

    void ResetCursor() { Cursor = -1; }
    void Remember(const std::string& text);
    bool Older(std::string& text);
    bool Newer(std::string& text);

    int32_t Count() const { return int32_t(items_.size()); }
    const std::string& Item(int32_t i) const { return items_[std::size_t(i)]; }

    uint8_t* Buffer;
    int32_t Size;
    int32_t Cursor = -1; // -1: before the newest entry

private:
    std::vector<std::string> items_; // [0] the newest
};

// The line editor on an input panel: false in OK when the user cancelled.
void EditLine(uint16_t help, bool& ok, std::size_t maxLen, std::string& text, int width,
              const TCharSet& charSet, TInputPanel& panel);

// The key loop of message and question panels: the key that ended it, Esc once the
// close-all flag is set.
TKeyCode WaitDialogKey(uint16_t help, TDialogPanel& panel);
// The answer to a question whose allowed answers are Answers.
int WaitAnswer(uint16_t help, TAnswerSet answers, TDialogPanel& panel);

class TValidator {
public:
    TValidator() = default;
    virtual ~TValidator() = default;
    TValidator(const TValidator&) = delete;
    TValidator& operator=(const TValidator&) = delete;

    virtual bool Valid() { return true; }
    virtual void Format(std::string& s) { s = *Text; }

    // Shows an input panel and edits Text until a valid Enter or a cancel.
    void Init(const std::string& prompt, uint16_t help, const TCharSet& charSet, int width,
              std::string& text, std::size_t maxLen, bool& ok);

protected:
    std::string* Text = nullptr;
};

class TIntValidator : public TValidator {
public:
    bool Valid() override;
    void Format(std::string& s) override;

    void Init(const std::string& prompt, uint16_t help, int32_t min, int32_t max, int32_t& value,
              bool& ok);

    int32_t Value = 0, Min = 0, Max = 0;

protected:
    void InitWith(const std::string& prompt, uint16_t help, const TCharSet& charSet, int width,
                  int32_t min, int32_t max, int32_t& value, bool& ok);
    // The number of the text: board units, or millimetres when it holds a point.
    bool Parse(const std::string& text, int64_t& value) const;
    bool Check(int64_t value);
};

class TDimValidator : public TIntValidator {
public:
    void Format(std::string& s) override;
    void Init(const std::string& prompt, int32_t min, int32_t max, int32_t& value, bool& ok);
};

class TRelDimValidator : public TDimValidator {
public:
    bool Valid() override;
    void Init(const std::string& prompt, int32_t min, int32_t max, int32_t& value, bool& ok);
};

// Names are checked against the components of Store.
class TCompNameValidator : public TValidator {
public:
    explicit TCompNameValidator(const TCompList& store) : store_(store) {}
    bool Valid() override;
    void Init(std::string& name, bool& ok, bool propose);

private:
    const TCompList& store_;
};

// Where the editor's cursor stands, for proposing the name of the component under it.
class TCursorSite {
public:
    virtual ~TCursorSite() = default;
    // The handle of the element under the cursor, 0 when none.
    virtual int32_t ElementUnderCursor() const = 0;
    virtual TPoint CursorPoint() const = 0;
};

class TNewCompNameValidator : public TValidator {
public:
    TNewCompNameValidator(const TCompList& store, const TCursorSite& cursor)
        : store_(store), cursor_(cursor) {}
    bool Valid() override;
    // Component: the existing component the user chose to replace, 0 for a new one.
    void Init(std::string& name, bool& ok, int32_t& component);

private:
    const TCompList& store_;
    const TCursorSite& cursor_;
    int32_t component_ = 0;
};

} // namespace pcb
