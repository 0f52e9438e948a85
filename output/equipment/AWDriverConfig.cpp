// The configuration documents of the artwork and drill equipments: a Setup section with the
// driver's name and every setting, the layers' sides, patterns and extensions, the driver's
// tools and the tool changes. A read that stops takes nothing from its file.
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/IOFormat.h"
#include "board/fileio/Parser.h"
#include "output/equipment/AWDriver.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace pcb {

namespace {

// ReadTools refuses a longer name with an error instead of cutting it.
constexpr int32_t MaxToolNameLength = 30;
constexpr int32_t MaxToolValue = std::numeric_limits<int32_t>::max();
constexpr int32_t MaxShape = 7, MaxUsage = 7;
// Patterns for the planes a Layers entry leaves out: the first plane gets 0, the next three 9.
constexpr std::array<uint8_t, MaxPlaneLetters> DefaultPatterns = {0, 9, 9, 9};

// Everything a configuration can set, as it was before the read.
struct TSavedConfig {
    // This member copies just the TEquipment part of the equipment, so the settings declared in
    // the derived classes follow one by one. A new setting that a read can change has to be added
    // here, in Save and in Restore, or a failed read would leave the file's value in place.
    TEquipment Equipment;
    uint8_t Optimize = 0;
    int32_t BufferSize = 0, PlusTolerance = 0, MinusTolerance = 0;
    uint8_t RoundPadsMode = 0, SquarePadsMode = 0, HoleInPads = 0;
    int32_t Reduction = 0;
    std::string DriverPath;
    int32_t HighestPlane = 0;
    std::string PlaneLetters;
    TDriverEquipment::TDriverValues Values;
    std::array<std::string, LayerCount> LayerExtensions;
    std::array<uint8_t, LayerCount> LayerSides{};
    std::array<std::array<uint8_t, MaxPlaneLetters>, LayerCount> LayerPatterns{};
    std::string DrillExtension;
    // The pad (or drill) and the line changes.
    std::array<std::pair<int32_t, std::array<TToolChange, MaxToolChanges>>, 2> Changes{};
};

using TChangeCopy = std::pair<int32_t, std::array<TToolChange, MaxToolChanges>>;

// The whole array is copied, not just the first Count items, so RestoreList puts back the list
// exactly.
TChangeCopy CopyOf(const TToolChangeList& list) {
    return {list.Count, list.Items};
}

void RestoreList(TToolChangeList& list, const TChangeCopy& copy) {
    list.Count = copy.first;
    list.Items = copy.second;
}

// Must run before the first section is read, while the equipment still has its old values. An
// artwork equipment fills both slots of Changes, pads first and lines second; a drill equipment
// fills slot 0 alone. Restore relies on the same slots.
std::unique_ptr<TSavedConfig> Save(const TDriverEquipment& eq) {
    auto s = std::make_unique<TSavedConfig>();
    s->Equipment = eq;
    s->Optimize = eq.Optimize;
    s->BufferSize = eq.BufferSize;
    s->PlusTolerance = eq.PlusTolerance;
    s->MinusTolerance = eq.MinusTolerance;
    s->RoundPadsMode = eq.RoundPadsMode;
    s->SquarePadsMode = eq.SquarePadsMode;
    s->HoleInPads = eq.HoleInPads;
    s->Reduction = eq.Reduction;
    s->DriverPath = eq.DriverPath;
    s->HighestPlane = eq.HighestPlane;
    s->PlaneLetters = eq.PlaneLetters;
    s->Values = eq.DriverValues();
    if (const auto* art = dynamic_cast<const TArtworkEquipment*>(&eq)) {
        s->LayerExtensions = art->LayerExtensions;
        s->LayerSides = art->LayerSides;
        s->LayerPatterns = art->LayerPatterns;
        s->Changes = {CopyOf(art->PadChanges), CopyOf(art->LineChanges)};
    } else if (const auto* drill = dynamic_cast<const TDrillEquipment*>(&eq)) {
        s->DrillExtension = drill->DrillExtension;
        s->Changes[0] = CopyOf(drill->DrillChanges);
    }
    return s;
}

// The mirror of Save. Assigning through the base reference replaces the TEquipment part and leaves
// the derived members to the lines below. The driver's values go to KeptValues, not into a driver.
void Restore(TDriverEquipment& eq, const TSavedConfig& s) {
    static_cast<TEquipment&>(eq) = s.Equipment;
    eq.Optimize = s.Optimize;
    eq.BufferSize = s.BufferSize;
    eq.PlusTolerance = s.PlusTolerance;
    eq.MinusTolerance = s.MinusTolerance;
    eq.RoundPadsMode = s.RoundPadsMode;
    eq.SquarePadsMode = s.SquarePadsMode;
    eq.HoleInPads = s.HoleInPads;
    eq.Reduction = s.Reduction;
    eq.DriverPath = s.DriverPath;
    eq.HighestPlane = s.HighestPlane;
    eq.PlaneLetters = s.PlaneLetters;
    eq.KeptValues = s.Values;
    if (auto* art = dynamic_cast<TArtworkEquipment*>(&eq)) {
        art->LayerExtensions = s.LayerExtensions;
        art->LayerSides = s.LayerSides;
        art->LayerPatterns = s.LayerPatterns;
        RestoreList(art->PadChanges, s.Changes[0]);
        RestoreList(art->LineChanges, s.Changes[1]);
    } else if (auto* drill = dynamic_cast<TDrillEquipment*>(&eq)) {
        drill->DrillExtension = s.DrillExtension;
        RestoreList(drill->DrillChanges, s.Changes[0]);
    }
}

// Letters, digits and '_': a name that can only mean a file of the program's folder.
bool PlainDriverName(const std::string& name) {
    // The ranges are spelled out so that the result does not depend on the locale. "AW_2" passes;
    // "AW.2", "..\AW" and an empty name do not.
    return !name.empty() && name.size() <= MaxDriverNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_';
           });
}

// A string token; false after an error.
bool ReadStringToken() {
    // After an earlier error no further token is taken, so the first message is the one that
    // stands.
    if (ParseFailed) return false;
    if (CurrentReader->NextToken() != tkString) {
        ParseError("String expected");
        return false;
    }
    return true;
}

// An extension as typed ones are: no character that could name a folder.
void ReadExtension(std::string& dest) {
    // The destination changes only when each check passes; after an error it keeps its former
    // extension.
    if (!ReadStringToken()) return;
    const std::string& text = CurrentReader->Text();
    if (text.size() > MaxExtensionLength)
        ParseError("Extension too long");
    else if (!ExtensionSound(text))
        ParseError("Improper file extension");
    else
        dest = text;
}

// The values have no names in the file, so the order of the rows is the file format:
// ReadSetupFields and WriteSetupLine both walk this table. Each row sets one of its two pointers,
// Int or Byte, and the other is null. The pointers lead into e, so the table must not outlive it.
std::array<TSetupField, 6> ArtworkSideFields(TArtworkEquipment& e) {
    return {{{-1000, 1000, &e.SideAOffsetX, nullptr},
             {-1000, 1000, &e.SideAOffsetY, nullptr},
             {0, 2, nullptr, &e.SideAMirroring},
             {-1000, 1000, &e.SideBOffsetX, nullptr},
             {-1000, 1000, &e.SideBOffsetY, nullptr},
             {0, 2, nullptr, &e.SideBMirroring}}};
}

// A row added, dropped or moved here shifts each later value of the Setup section, and
// configurations already written would no longer match.
std::array<TSetupField, 13> ArtworkOptionFields(TArtworkEquipment& e) {
    return {{{0, 1, nullptr, &e.Optimize},
             {100, 2000, &e.BufferSize, nullptr},
             {0, 1, nullptr, &e.WindowOnly},
             {0, 2, nullptr, &e.PadsOutput},
             {-5000, 5000, &e.Increment, nullptr},
             {0, 1000, &e.PlusTolerance, nullptr},
             {-1000, 0, &e.MinusTolerance, nullptr},
             {1, 3, nullptr, &e.RoundPadsMode},
             {1, 3, nullptr, &e.SquarePadsMode},
             {0, 1, nullptr, &e.HoleInPads},
             {0, 1000, &e.Reduction, nullptr},
             {0, 2, nullptr, &e.LinesOutput},
             {0, 2, nullptr, &e.TextsOutput}}};
}

std::array<TSetupField, 2> DrillOffsetFields(TDrillEquipment& e) {
    return {{{-1000, 1000, &e.SideAOffsetX, nullptr}, {-1000, 1000, &e.SideAOffsetY, nullptr}}};
}

// Shares its ranges with the matching artwork rows but leaves out the window, pad, line and text
// choices.
std::array<TSetupField, 5> DrillOptionFields(TDrillEquipment& e) {
    return {{{0, 1, nullptr, &e.Optimize},
             {100, 2000, &e.BufferSize, nullptr},
             {-5000, 5000, &e.Increment, nullptr},
             {0, 1000, &e.PlusTolerance, nullptr},
             {-1000, 0, &e.MinusTolerance, nullptr}}};
}

// The cast is unchecked; it holds because CreateWriter makes a TTokenWriter and nothing else.
TTokenWriter& WriterOf(TIOFile& file) {
    return static_cast<TTokenWriter&>(*file.Writer);
}

} // namespace

// Fields before a bad value are already set when this returns; ReadOutputConfig undoes them
// through Restore. Narrowing to a byte loses nothing, since the Byte rows in the tables above
// allow at most 3.
void ReadSetupFields(std::span<const TSetupField> fields) {
    for (const TSetupField& f : fields) {
        int32_t v = 0;
        ReadInt(f.Min, f.Max, v);
        if (ParseFailed) return;
        if (f.Int)
            *f.Int = v;
        else
            *f.Byte = uint8_t(v);
    }
}

void WriteSetupLine(TTokenWriter& w, std::span<const TSetupField> fields) {
    // The conditional turns a byte into an int, so it is written as a number and not as a
    // character.
    for (const TSetupField& f : fields)
        w.Integer(f.Int ? *f.Int : *f.Byte);
    w.NewLine();
}

void TOutputConfigFile::OpenReader() {
    // The plain pointer is taken before ownership moves to Reader. Moving a unique_ptr leaves the
    // object where it is, so CurrentReader stays valid as long as Reader holds it.
    auto reader = std::make_unique<TTokenReader>(Name, BufSize, "");
    CurrentReader = reader.get();
    Reader = std::move(reader);
}

bool TOutputConfigFile::ReadBody() {
    // Kept for ReadConfigCommand, which puts the flag back when the body fails.
    ModifiedBeforeRead = ModifiedFlag;
    BodyFailed = !Owner.ReadOutputConfig();
    return !BodyFailed;
}

// Takes a copy of the settings, reads sections until the file ends or one fails, then either
// applies the pending driver values or restores the copy. Settings of the equipment are written
// directly while reading; parameters and tools wait in ConfigRead.
bool TDriverEquipment::ReadOutputConfig() {
    ParseFailed = false;
    ReadFailed = false;
    AWDriver.ConfigRead = {};
    const std::unique_ptr<TSavedConfig> saved = Save(*this);
    // One bit per keyword: ReadKeyword gets the set of sections that may come next.
    constexpr TKeywordSet Sections =
        1u << kwSetup | 1u << kwPads | 1u << kwLines | 1u << kwLayers | 1u << kwTools;
    while (!AWDriver.ConfigRead.DriverFailed && !AtFileEnd()) {
        const uint8_t k = ReadKeyword(Sections);
        if (ParseFailed) break;
        if (k == kwSetup) {
            ReadSetup();
        } else if (k == kwLayers) {
            ReadLayers();
        } else if (!UsesToolList()) {
            // Tools, Pads and Lines mean nothing to an equipment without a tool list, but their
            // contents must still be consumed to reach the next section.
            SkipList();
        } else if (k == kwTools) {
            ReadTools();
        } else if (k == kwPads) {
            ReadPadChanges();
        } else {
            // Of the keywords in Sections only Lines is left here.
            ReadLineChanges();
        }
    }
    const bool failed = ParseFailed || AWDriver.ConfigRead.DriverFailed;
    if (failed) {
        // Nothing of the file stays, and no driver: the one it named may be half set.
        UnloadDriver();
        Restore(*this, *saved);
        UnloadDriver();
    } else {
        // Only now, with the whole file read, do parameters and tools reach the driver.
        ApplyPendingConfig();
    }
    // Cleared after success and failure alike, so no pending value carries over into a later read.
    AWDriver.ConfigRead = {};
    return !failed;
}

void TOutputConfigFile::CreateWriter() {
    Writer = std::make_unique<TTokenWriter>(Name, BufSize);
}

// Setup has to come first: ReadSetupDriver empties ConfigRead, so tools written ahead of it would
// be dropped when the file is read back.
bool TOutputConfigFile::WriteBody() {
    TDriverEquipment& eq = Owner;
    TTokenWriter& w = WriterOf(*this);
    // A Setup names its driver: without a name the reader takes (no driver was ever loaded)
    // the file holds none, and its read keeps whatever driver is loaded then.
    const std::string driver(eq.Descr.ShortName.View());
    // After a read that failed the driver's values are those it had before.
    const TDriverEquipment::TDriverValues values = eq.DriverValues();
    if (PlainDriverName(driver)) {
        BeginSection(w, kwSetup);
        w.String(driver);
        w.NewLine();
        eq.WriteSetupScaling(w);
        eq.WriteSetupOptions(w);
        for (int32_t v : values.Params)
            w.Integer(v);
        if (!values.Params.empty()) w.NewLine();
        EndSection(w);
    }
    eq.WriteLayers(w);
    // Without held values there are no tools to write, and the changes are left out with them.
    if (values.Held && eq.UsesToolList()) {
        eq.WriteTools(w, values.Tools);
        eq.WriteChanges(w);
    }
    w.EndFile();
    return !w.Failed();
}

void TDriverEquipment::ReadSetupDriver() {
    if (!ReadStringToken()) return;
    const std::string& name = CurrentReader->Text();
    // Tested before loading, so a name with a path or a dot never gets to LoadNamedDriver.
    if (!PlainDriverName(name)) {
        ParseError("Improper driver name");
        return;
    }
    LoadNamedDriver(name);
    // What an earlier Setup gave belongs to the driver it named.
    AWDriver.ConfigRead = {};
    // Kept apart from ParseFailed: the text was correct, but the driver it names did not load.
    // Either flag ends the loop in ReadOutputConfig.
    AWDriver.ConfigRead.DriverFailed = !IsLoaded();
}

// The order of the calls is the layout of the section: name, scaling, sides, options, parameters.
// WriteBody must write the same order. The driver comes first because the parameters' number and
// ranges are taken from it, and unsupported options are cleared last because they have just been
// read.
void TDriverEquipment::ReadSetupWith(std::span<const TSetupField> sides,
                                     std::span<const TSetupField> options) {
    ExpectOpen();
    ReadSetupDriver();
    if (AWDriver.ConfigRead.DriverFailed) return;
    ReadSetupScaling();
    ReadSetupFields(sides);
    ReadSetupFields(options);
    ReadParameters();
    ExpectClose();
    ClearUnsupportedOptions();
}

void TDriverEquipment::ReadSetupScaling() {
    // The seven values are gathered first and copied into Descr only when all of them are good.
    // They come after the driver is loaded, so they replace what loading left there.
    int32_t units[7] = {};
    const int32_t ranges[7][2] = {{1, 30000},      {1, 30000},      {1, 1000},      {-10000, 10000},
                                  {-10000, 10000}, {-10000, 10000}, {-10000, 10000}};
    for (int i = 0; i < 7; ++i)
        ReadInt(ranges[i][0], ranges[i][1], units[i]);
    if (!ParseFailed) {
        Descr.UnitsX = units[0];
        Descr.UnitsY = units[1];
        Descr.Distance = units[2];
        Descr.MinX = units[3];
        Descr.MinY = units[4];
        Descr.MaxX = units[5];
        Descr.MaxY = units[6];
    }
    ReadIntSetting({1, 1000, &Dividend});
    ReadIntSetting({1, 1000, &Divisor});
    ReadByteSetting({0, 1, &Rotation});
    ReadByteSetting({0, 2, &Mirroring});
}

void TDriverEquipment::WriteSetupScaling(TTokenWriter& w) {
    for (int32_t v : {Descr.UnitsX, Descr.UnitsY, Descr.Distance, Descr.MinX, Descr.MinY,
                      Descr.MaxX, Descr.MaxY})
        w.Integer(v);
    w.NewLine();
    // The casts give the braced list a single element type; mixed bytes and int32_t values would
    // not compile here.
    for (int32_t v : {Dividend, Divisor, int32_t(Rotation), int32_t(Mirroring)})
        w.Integer(v);
    w.NewLine();
}

void TDriverEquipment::ReadParameters() {
    if (!IsLoaded()) return;
    // A file written without a driver has no values: the driver keeps its own.
    for (int32_t i = 0; i < Descr.ParamCount && !NextCharIs(')'); ++i) {
        const auto index = static_cast<uint8_t>(i);
        // A value the driver does not offer never reaches it.
        int32_t min = 0, max = 0, value = 0;
        // The limits come from the loaded driver itself, which is why the method returns at once
        // without one.
        ParamRange(*Entries.GetParamPtr(index), min, max);
        ReadInt(min, max, value);
        if (ParseFailed) return;
        AWDriver.ConfigRead.Params.emplace_back(index, value);
    }
}

// Collects the tools in ConfigRead and leaves Descr.Apertures alone. A second Tools section
// replaces the first, because the list is cleared at the start.
void TDriverEquipment::ReadTools() {
    auto& read = AWDriver.ConfigRead;
    read.Tools.clear();
    ExpectOpen();
    while (MoreItems()) {
        // Keeps the later copy within the driver's table: with a HighestAperture of 24, a 25th
        // tool is an error.
        if (int32_t(read.Tools.size()) >= Descr.HighestAperture) {
            ParseError("Too many tools");
            break;
        }
        TAperture a{};
        ExpectOpen();
        if (ReadStringToken()) {
            if (CurrentReader->Text().size() > MaxToolNameLength)
                ParseError("Tool name too long");
            else
                a.Name.Assign(CurrentReader->Text());
        }
        int32_t shape = 0, width = 0, height = 0, usage = 0, code = 0;
        ReadInt(0, MaxShape, shape);
        ReadInt(0, MaxToolValue, width);
        ReadInt(0, MaxToolValue, height);
        ReadInt(0, MaxUsage, usage);
        ReadInt(0, MaxToolValue, code);
        ExpectClose();
        // Leaves before push_back, so a tool with a bad value is never added.
        if (ParseFailed) break;
        a.Shape = uint8_t(shape);
        a.Width = width;
        a.Height = height;
        a.Usage = uint8_t(usage);
        a.Code = code;
        read.Tools.push_back(a);
    }
    ExpectClose();
    if (ParseFailed) return;
    Descr.ApertureCount = int32_t(read.Tools.size());
    // Tells an empty Tools section, which sets the count to 0, from a file that has none.
    read.ToolsRead = true;
}

void TDriverEquipment::WriteTools(TTokenWriter& w, const std::vector<TAperture>& tools) {
    BeginSection(w, kwTools);
    for (const TAperture& a : tools) {
        w.OpenBracket();
        w.String(std::string(a.Name.View()));
        // The same order as the reads in ReadTools: shape, width, height, usage, code, after the
        // name.
        for (int32_t v : {int32_t(a.Shape), a.Width, a.Height, int32_t(a.Usage), a.Code})
            w.Integer(v);
        w.CloseBracket();
        w.NewLine();
    }
    EndSection(w);
}

void TDriverEquipment::ApplyPendingConfig() {
    const auto& read = AWDriver.ConfigRead;
    if (!IsLoaded()) return;
    for (const auto& [index, value] : read.Params)
        Entries.SetParamValue(index, value);
    // Tools from the file start at entry 1: three tools fill entries 1 to 3, and entry 0 is not
    // touched.
    if (read.ToolsRead) std::copy(read.Tools.begin(), read.Tools.end(), Descr.Apertures + 1);
}

void TDriverEquipment::ReadConfigCommand() {
    TOutputConfigFile& doc = ConfigDocument;
    const std::string oldName = doc.Name;
    // If the body is never read, a failure left from an earlier read would otherwise make the test
    // below restore an old flag.
    doc.BodyFailed = false;
    bool ok = false, isNew = false;
    doc.Open(ok, isNew);
    if (doc.BodyFailed) {
        // Opening may have put the new file's name in the document; after a failed read the
        // settings are the old ones again, so name and modified flag must be too.
        doc.Name = oldName;
        doc.ModifiedFlag = doc.ModifiedBeforeRead;
    }
}

void TDriverEquipment::WriteConfigCommand() {
    bool ok = false;
    ConfigDocument.SaveAs(ok);
}

void TArtworkEquipment::ReadSetup() {
    ReadSetupWith(ArtworkSideFields(*this), ArtworkOptionFields(*this));
}

void TArtworkEquipment::WriteSetupOptions(TTokenWriter& w) {
    WriteSetupLine(w, ArtworkSideFields(*this));
    WriteSetupLine(w, ArtworkOptionFields(*this));
}

// An entry is a side, up to MaxPlaneLetters patterns and a quoted extension. The file holds no
// count, so exactly LayerCount entries are expected.
void TArtworkEquipment::ReadLayers() {
    ExpectOpen();
    for (std::size_t n = 0; n < std::size_t(LayerCount) && !ParseFailed; ++n) {
        ReadByteValue(0, 2, LayerSides[n]);
        std::array<uint8_t, MaxPlaneLetters> patterns = DefaultPatterns;
        for (uint8_t& p : patterns) {
            // The opening quote of the extension ends the patterns. For an entry 1 3 "TOP" the
            // side is 1, the first pattern is 3 and the others keep their defaults.
            if (ParseFailed || NextCharIs('"')) break;
            ReadByteValue(0, 9, p);
        }
        if (!ParseFailed) LayerPatterns[n] = patterns;
        ReadExtension(LayerExtensions[n]);
    }
    ExpectClose();
}

void TArtworkEquipment::WriteLayers(TTokenWriter& w) {
    BeginSection(w, kwLayers);
    for (std::size_t n = 0; n < std::size_t(LayerCount); ++n) {
        w.Integer(LayerSides[n]);
        // HighestPlane is itself a valid index, so a value of 1 writes two patterns; ReadLayers
        // fills in the rest from DefaultPatterns.
        for (int32_t p = 0; p <= HighestPlane; ++p)
            w.Integer(LayerPatterns[n][std::size_t(p)]);
        w.String(LayerExtensions[n]);
        w.NewLine();
    }
    EndSection(w);
}

void TDrillEquipment::ReadSetup() {
    ReadSetupWith(DrillOffsetFields(*this), DrillOptionFields(*this));
}

void TDrillEquipment::WriteSetupOptions(TTokenWriter& w) {
    WriteSetupLine(w, DrillOffsetFields(*this));
    WriteSetupLine(w, DrillOptionFields(*this));
}

// A drill equipment has a single extension in its Layers section, with no sides or patterns.
void TDrillEquipment::ReadLayers() {
    ExpectOpen();
    ReadExtension(DrillExtension);
    ExpectClose();
}

void TDrillEquipment::WriteLayers(TTokenWriter& w) {
    BeginSection(w, kwLayers);
    w.String(DrillExtension);
    w.NewLine();
    EndSection(w);
}

} // namespace pcb
