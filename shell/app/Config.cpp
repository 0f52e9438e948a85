/*
 * Keeps the program's settings in a file of numbered blocks with fixed sizes, stored back to back.
 * A block is either bound to a variable, through a binding that checks and converts its bytes, or
 * kept as raw bytes so that it survives a rewrite. BindShellConfigBlocks has to run before
 * ReadConfigAtStart, because reading hands each block to whatever is bound at that moment. The
 * start-up read takes every block and the window layout; later loads take just the leading setting
 * blocks. SaveConfigOnExit writes the file back unless the start-up read failed.
 */
#include "shell/app/Config.h"
#include "shell/app/TextView.h"

#include "board/base/Assertions.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/ProgramVariant.h"
#include "board/store/Dimens.h"
#include "board/undo/UndoRedo.h"
#include "shell/draw/ScrGraph.h"
#include "shell/keys/MacroFile.h"
#include "shell/panels/Help.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/BoardView.h"
#include "shell/view/GraphScreen.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/LibView.h"
#include "shell/view/PadView.h"

#include <algorithm>
#include <cstring>

namespace pcb {

TConfigState Config;
const TModuleReset ConfigReset{Config};
TConfigFile ConfigFile;
const TModuleReset ConfigFileReset{ConfigFile};

namespace {

constexpr int32_t ReservedFirst = 93, ReservedLast = 99;
// The largest window edge a placement may have.
constexpr int MaxWindowExtent = 32767;

// Puts together four bytes, lowest first, whatever the machine's byte order: 5A 00 00 00 gives 90
// and FF FF FF FF gives -1. The shifts are done unsigned so that a high top byte does not overflow
// a signed int.
int32_t GetInt32(const uint8_t* in) {
    return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                   uint32_t(in[3]) << 24);
}

void PutInt32(uint8_t* out, int32_t value) {
    const auto v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(v >> (8 * i));
}

// Binds a 32-bit variable by reference, so the variable must outlive the binding. A value out of
// range is either pulled to the nearer limit or refused with the variable untouched.
class TConfigInt : public TConfigBinding {
public:
    TConfigInt(int32_t& var, TSettingRange range, bool clamp)
        : var_(var), range_(range), clamp_(clamp) {}
    uint16_t Size() const override { return 4; }
    void Save(uint8_t* out) const override { PutInt32(out, var_); }
    bool Load(const uint8_t* in) override {
        int32_t v = GetInt32(in);
        // With the range 10 to 90, a stored 95 becomes 90 here; without clamping the next line
        // refuses it and Take goes back to the default.
        if (clamp_) v = std::clamp(v, range_.Min, range_.Max);
        if (v < range_.Min || v > range_.Max) return false;
        var_ = v;
        return true;
    }

private:
    int32_t& var_;
    TSettingRange range_;
    bool clamp_;
};

// Binds strings to equal slots of each_ bytes: a length byte, the characters, then zeros. A slot
// of 256 holds up to 255 characters. The slots together must fit the 16-bit size.
class TConfigStrings : public TConfigBinding {
public:
    TConfigStrings(std::span<std::string> vars, uint16_t each) : vars_(vars), each_(each) {}
    uint16_t Size() const override { return uint16_t(vars_.size() * each_); }
    void Save(uint8_t* out) const override {
        std::memset(out, 0, Size());
        for (const std::string& s : vars_) {
            // A string that does not fit is not cut: its slot stays zero and reads back as empty.
            // In a slot of 256, 255 characters are kept whole and 256 are dropped.
            if (s.size() < each_) {
                out[0] = uint8_t(s.size());
                std::copy(s.begin(), s.end(), out + 1);
            }
            out += each_;
        }
    }
    bool Load(const uint8_t* in) override {
        // All lengths are checked before the first string is assigned, so a refused block leaves
        // none of them changed.
        for (std::size_t i = 0; i < vars_.size(); ++i)
            if (in[i * each_] >= each_) return false;
        for (std::string& s : vars_) {
            s.assign(reinterpret_cast<const char*>(in + 1), in[0]);
            in += each_;
        }
        return true;
    }

private:
    std::span<std::string> vars_;
    uint16_t each_;
};

// Binds a variable as its plain memory image, so its layout in memory is also its layout in the
// file and it must be a type that can be copied byte by byte. Without a validator any content is
// accepted.
class TConfigRecord : public TConfigBinding {
public:
    TConfigRecord(void* var, uint16_t size, std::function<bool(const uint8_t*)> valid)
        : var_(var), size_(size), valid_(std::move(valid)) {}
    uint16_t Size() const override { return size_; }
    void Save(uint8_t* out) const override { std::memcpy(out, var_, size_); }
    bool Load(const uint8_t* in) override {
        if (valid_ && !valid_(in)) return false;
        std::memcpy(var_, in, size_);
        return true;
    }

private:
    void* var_;
    uint16_t size_;
    std::function<bool(const uint8_t*)> valid_;
};

// The main window's rectangle and state, then three spare bytes kept as they came.
class TPlacementBinding : public TConfigBinding {
public:
    // Four edges of 4 bytes, one state byte and the three spare bytes: 16 + 1 + 3 = 20.
    uint16_t Size() const override { return 20; }
    void Save(uint8_t* out) const override {
        const TScreenRect& r = MainWindowRect;
        PutInt32(out, r.left);
        PutInt32(out + 4, r.top);
        PutInt32(out + 8, r.right);
        PutInt32(out + 12, r.bottom);
        out[16] = uint8_t(MainWindowState);
        std::memcpy(out + 17, Config.PlacementSpare.data(), 3);
    }
    // Only stores the placement; ReadBody applies it to the window later. The edges are limited
    // before the width and height are taken, so those differences cannot overflow. Without an
    // OnScreen callback the screen test is skipped.
    bool Load(const uint8_t* in) override {
        const TScreenRect r{GetInt32(in), GetInt32(in + 4), GetInt32(in + 8), GetInt32(in + 12)};
        const auto within = [](int v) { return v >= -MaxWindowExtent && v <= MaxWindowExtent; };
        if (!within(r.left) || !within(r.top) || !within(r.right) || !within(r.bottom) ||
            r.Width() < MinWindowWidth || r.Height() < MinWindowHeight ||
            in[16] > uint8_t(TWindowState::Maximized) || (Config.OnScreen && !Config.OnScreen(r)))
            return false;
        MainWindowRect = r;
        MainWindowState = TWindowState(in[16]);
        std::memcpy(Config.PlacementSpare.data(), in + 17, 3);
        return true;
    }
};

// The lowest byte comes first, so the fourth byte is the top one, which a colour leaves at zero.
bool ColorValid(const uint8_t* in) {
    return in[3] == 0; // 0x00BBGGRR
}

// Each entry starts with a four-byte colour, and the byte after it must be 0 or 1.
bool ScreenColorsValid(const uint8_t* in) {
    for (std::size_t i = 0; i < sizeof(TScreenColors); i += sizeof(TScreenColor))
        if (!ColorValid(in + i) || in[i + 4] > 1) return false;
    return true;
}

bool PreferredScalesValid(const uint8_t* in) {
    const int32_t count = GetInt32(in);
    // Checked before the loop, because the count decides how far the block is read. Entries past
    // the count are not looked at.
    if (count < 0 || count > MaxPreferredScales) return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t s = GetInt32(in + 4 + 4 * std::size_t(i));
        if (s < MinZoom || s > MaxZoom) return false;
    }
    return true;
}

// Copied into a local first: the bytes need not be aligned for the struct, and the live settings
// stay as they are until the check has passed.
bool DisplaySettingsImageValid(const uint8_t* in) {
    TDisplaySettings d;
    std::memcpy(&d, in, sizeof d);
    return DisplaySettingsValid(d);
}

// The menu's own range, and the value inside it.
bool ChoiceThresholdValid(const uint8_t* in) {
    // Binding a reference to a member of the temporary keeps the whole temporary alive until the
    // function returns.
    const TInlineSetting& built = TMenuSystState{}.ChoiceThreshold;
    const int32_t min = GetInt32(in), max = GetInt32(in + 4), value = GetInt32(in + 8);
    // The stored limits must equal the built-in ones because the whole record, limits included, is
    // copied over the setting.
    return min == built.Min && max == built.Max && value >= min && value <= max;
}

// Writes the block's full size to out, which must have room for it. An unbound block goes out with
// the bytes it came in with.
void Image(int32_t n, uint8_t* out) {
    const TConfigBlockState& b = Config.Blocks[std::size_t(n)];
    if (b.Binding)
        b.Binding->Save(out);
    else
        std::memcpy(out, b.Bytes.data(), b.Bytes.size());
}

// Takes one whole block. When a binding refuses the bytes, the default saved by BindConfigBlock is
// loaded instead, so one bad block does not fail the read.
void Take(int32_t n, const uint8_t* in) {
    TConfigBlockState& b = Config.Blocks[std::size_t(n)];
    if (!b.Binding)
        b.Bytes.assign(in, in + ConfigBlockSizes[std::size_t(n)]);
    else if (!b.Binding->Load(in))
        b.Binding->Load(b.Default.data());
}

// Messages of the start-up read wait for the main window.
class TDeferredErrors : public ErrorPanel {
public:
    void ShowError(const std::string& text, uint16_t /*help*/) override {
        // Only the first message is kept; later ones are dropped until ShowDeferredConfigError has
        // emptied the text.
        if (Config.DeferredError.empty()) Config.DeferredError = text;
    }
};

std::string FolderPart(const std::string& name) {
    std::string dir, file;
    SplitPath(ExpandPath(name), dir, file);
    return dir;
}

} // namespace

TConfigBindingPtr ConfigInt(int32_t& var, TSettingRange range) {
    return std::make_unique<TConfigInt>(var, range, false);
}

TConfigBindingPtr ConfigClampedInt(int32_t& var, TSettingRange range) {
    return std::make_unique<TConfigInt>(var, range, true);
}

// The size counts the length byte, so 256 leaves room for 255 characters.
TConfigBindingPtr ConfigString(std::string& var, uint16_t size) {
    return std::make_unique<TConfigStrings>(std::span<std::string>(&var, 1), size);
}

TConfigBindingPtr ConfigStrings(std::span<std::string> vars, uint16_t each) {
    return std::make_unique<TConfigStrings>(vars, each);
}

TConfigBindingPtr ConfigRecord(void* var, uint16_t size,
                               std::function<bool(const uint8_t*)> valid) {
    return std::make_unique<TConfigRecord>(var, size, std::move(valid));
}

// Attaches a binding in place of the block's raw bytes. The sizes must agree because the file
// stores no lengths: one wrong size would shift every block after it.
void BindConfigBlock(int32_t n, TConfigBindingPtr binding) {
    Assert(n >= 0 && n < ConfigBlocksAll && binding->Size() == ConfigBlockSizes[std::size_t(n)],
           "Config", __LINE__, "Configuration block size");
    TConfigBlockState& b = Config.Blocks[std::size_t(n)];
    b.Binding = std::move(binding);
    b.Default.assign(b.Binding->Size(), 0);
    // The variable's value at this moment becomes the default, so bind while it still holds its
    // built-in value and before any file is read.
    b.Binding->Save(b.Default.data());
    b.Bytes.clear();
}

// Starts every block afresh as zero bytes, which drops earlier bindings, and then binds the
// shell's own. Bindings made elsewhere must therefore come after this call. The numbers are
// positions in the file and cannot be reordered without changing its format.
void BindShellConfigBlocks() {
    for (int32_t n = 0; n < ConfigBlocksAll; ++n) {
        TConfigBlockState& b = Config.Blocks[std::size_t(n)];
        b = TConfigBlockState{};
        b.Bytes.assign(ConfigBlockSizes[std::size_t(n)], 0);
    }
    const auto bind = BindConfigBlock;
    bind(0, ConfigRecord(&DisplaySettings, sizeof(TDisplaySettings), DisplaySettingsImageValid));
    bind(1, ConfigRecord(&ScreenColors, sizeof(TScreenColors), ScreenColorsValid));
    bind(2, ConfigRecord(&PreferredScales, sizeof(TPreferredScales), PreferredScalesValid));
    bind(9, ConfigInt(BoardSetup.PourLineType, setup::LineType));
    bind(10, ConfigInt(BoardSetup.PourSpacingX, setup::PourSpacing));
    bind(11, ConfigInt(BoardSetup.PourSpacingY, setup::PourSpacing));
    bind(23, ConfigChoice(ShowAllPadLayers, 2));
    bind(24, ConfigChoice(ShowPadGrid, 2));
    bind(27, ConfigChoice(RdWrElem.FileFormat, 3));
    bind(28, ConfigChoice(BoardFile.Backup, 2));
    bind(40, ConfigChoice(GridRelative, 2));
    bind(43, ConfigChoice(History.DimensionsShown, 2));
    bind(44, ConfigChoice(AutoPanMode, 3));
    bind(45, ConfigChoice(PanQualifier, 7));
    bind(46, ConfigChoice(PanBothAxes, 2));
    bind(47, ConfigInt(PanStepPct, {10, 90}));
    bind(48, ConfigChoice(RedrawImmediately, 2));
    bind(63, ConfigChoice(History.UppercaseNames, 2));
    bind(64, ConfigChoice(TextMsg.TextWindowsColored, 2));
    bind(65, ConfigChoice(Help.Settings.MenuPromptsOn, 2));
    bind(66, ConfigChoice(Help.Settings.HintsOn, 2));
    bind(67, ConfigChoice(MenuSyst.SubmenuArrowsOn, 2));
    bind(68, ConfigRecord(&MenuSyst.ChoiceThreshold, sizeof(TInlineSetting), ChoiceThresholdValid));
    bind(69, ConfigChoice(History.TextCursorMode, 3));
    bind(70, ConfigChoice(History.InsertMode, 2));
    bind(71, ConfigChoice(History.ErrorBellOn, 2));
    bind(72, ConfigChoice(History.BadOperandBellOn, 2));
    bind(73, ConfigChoice(History.BadKeyBellOn, 2));
    bind(cbUseNotepad, ConfigChoice(TextView.UseNotepad, 2));
    bind(cbSaveOnExit, ConfigChoice(Config.SaveOnExit, 2));
    bind(78, ConfigChoice(BoardSetup.SetToCursorGrid, 2));
    bind(79, ConfigChoice(BoardSetup.RouteScope, 2));
    bind(89, ConfigRecord(&BackgroundColor, sizeof(TColor), ColorValid));
    // The reserved blocks all share one byte: the last one read is written seven times.
    for (int32_t n = ReservedFirst; n <= ReservedLast; ++n)
        bind(n, ConfigChoice(Config.ConfigSpareByte, 256));
    bind(cbWindowPlacement, std::make_unique<TPlacementBinding>());
    bind(101, ConfigInt(PreviewWidth, {ComponentViewMinWidth, MaxWindowExtent}));
    bind(102, ConfigInt(PreviewHeight, {ComponentViewMinHeight, MaxWindowExtent}));
    bind(103, ConfigInt(PadStackViewWidth, {PadStackViewMinWidth, MaxWindowExtent}));
    bind(104, ConfigInt(PadStackViewHeight, {PadStackViewMinHeight, MaxWindowExtent}));
    bind(cbBoardFileName, ConfigString(BoardFile.Name, 256));
    bind(108, ConfigString(GroupFile.Name, 256));
    bind(109, ConfigString(NetlistFile.Name, 256));
    bind(110, ConfigString(MacroFile.Name, 256));
    bind(116, ConfigString(WindowFile.Name, 256));
    // The line editor's own reader stops at an entry that runs past the buffer.
    bind(118, ConfigRecord(History.HistoryBuffer.data(), HistorySize, nullptr));
    bind(119, ConfigInt(UndoBufferSetting, {MinUndoBuffers, MaxUndoBuffers}));
    bind(120, ConfigChoice(MetricGrid, 2));
    bind(121, ConfigInt(GridStep, setup::GridStep));
}

// Also drops the bindings, so until blocks are bound again a read only fills raw bytes and reaches
// no variable.
void TConfigState::Reset() {
    *this = TConfigState{};
    for (int32_t n = 0; n < ConfigBlocksAll; ++n)
        Blocks[std::size_t(n)].Bytes.assign(ConfigBlockSizes[std::size_t(n)], 0);
}

TConfigFile::TConfigFile() : TIOFile(DocumentSpecs[dkConfig]) {}

bool TConfigFile::ReadBody() {
    TFileReader& r = *Reader;
    // The bytes that follow the signature; counting them down tells a file that ends early from a
    // failing read.
    int64_t left = r.Size() - ConfigSignatureSize;
    std::vector<uint8_t> bytes;
    for (int32_t n = 0; n < Config.ConfigBlockCount; ++n) {
        const uint16_t size = ConfigBlockSizes[std::size_t(n)];
        // A block is taken only whole; a file that ends early leaves the rest as it was.
        if (left < size) return !r.Failed();
        bytes.resize(size);
        if (!r.Read(bytes.data(), size)) return false;
        left -= size;
        Take(n, bytes.data());
    }
    // A read limited to fewer blocks ends here and leaves the window layout and the library list
    // alone.
    if (Config.ConfigBlockCount < ConfigBlocksAll) return !r.Failed();
    // The loop has only filled the placement and size variables; these calls put them into effect.
    if (Config.Screen) Config.Screen->RestoreWindowPlacement();
    RestoreComponentViewSize();
    RestorePadStackViewSize();
    LibraryList.ReadList(r);
    // A list cut short keeps the paths that are there, as its reader does.
    if (r.Error() == ioReadPastEnd) r.ClearError();
    return !r.Failed();
}

bool TConfigFile::WriteBody() {
    // The current window placement and view sizes go into their variables first, because Image
    // takes the blocks from there.
    if (Config.Screen) Config.Screen->SaveWindowPlacement();
    SaveComponentViewSize();
    SavePadStackViewSize();
    TFileWriter& w = *Writer;
    std::vector<uint8_t> bytes;
    // Writes all blocks whatever ConfigBlockCount says, so a file saved after a limited load is
    // still complete.
    for (int32_t n = 0; n < ConfigBlocksAll; ++n) {
        bytes.assign(ConfigBlockSizes[std::size_t(n)], 0);
        Image(n, bytes.data());
        if (!w.Write(bytes.data(), bytes.size())) return false;
    }
    LibraryList.WriteList(w);
    return !w.Failed();
}

// Reads the whole file once at start-up and then lowers the block count, so that later loads take
// only the settings.
void ReadConfigAtStart() {
    Config.ConfigBlockCount = ConfigBlocksAll;
    TDeferredErrors deferred;
    ErrorPanel* previous = SetErrorPanel(&deferred);
    bool isNew = true;
    const bool ok = ConfigFile.ReadWithFallback(isNew);
    // The deferring panel is a local, so the previous one must be back before this function
    // returns.
    SetErrorPanel(previous);
    Config.ConfigBlockCount = ConfigSettingBlocks;
    // Remembered so that the exit does not overwrite a file that could not be read; a failure
    // reported as new does not count.
    Config.StartReadFailed = !ok && !isNew;
    // Written back where it was found, whatever the current folder is by then.
    ConfigFile.Name = ExpandPath(ConfigFile.Name);
    // Keeps only the folder of the last board: a stored C:\Work\Amp.PCB becomes
    // C:\Work\NewBoard.PCB.
    BoardFile.Name = FolderPart(BoardFile.Name) + "NewBoard.PCB";
    // Comes after the read, which may have changed UndoBufferSetting.
    AllocUndoBuffers();
    Config.ExitChained = true;
}

void ShowDeferredConfigError() {
    if (Config.DeferredError.empty()) return;
    // Taken out and cleared before it is shown, so a second call shows nothing.
    const std::string text = std::move(Config.DeferredError);
    Config.DeferredError.clear();
    CurrentErrorPanel().ShowError(text, 0);
}

// Works once for each start-up read: ExitChained is cleared before anything else, so a repeated
// call returns at once.
void SaveConfigOnExit() {
    if (!Config.ExitChained) return;
    Config.ExitChained = false;
    // The viewer keeps no settings: its saves would only say that they write nothing.
    if (Config.SaveOnExit != 1 || Config.StartReadFailed || ViewerProgram()) return;
    bool ok = false;
    ConfigFile.Write(ok);
}

void LoadConfiguration() {
    bool ok = false, isNew = false;
    ConfigFile.Open(ok, isNew);
    if (ok) Config.StartReadFailed = false;
    // Redraws even after a failed load, since the blocks read before the failure have already
    // changed their variables.
    if (TBoardView* view = GraphScreenState.CurrentEditor) view->RequestRedraw();
}

void SaveConfiguration() {
    bool ok = false;
    ConfigFile.SaveAs(ok);
    // The file named now is readable again: the exit may write it.
    if (ok) Config.StartReadFailed = false;
}

} // namespace pcb
