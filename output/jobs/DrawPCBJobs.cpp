// The jobs and the two Go commands: the layer loops, the targets and their files.
#include "output/jobs/DrawPCB.h"

#include "board/base/IntMath.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"
#include "board/store/ElemsText.h"
#include "output/jobs/BitMap.h"
#include "output/jobs/Tour.h"

#include <vector>

namespace pcb {

namespace {

// The drill command reads its elements here too, so both commands work on the board of the artwork
// driver.
const TElemList& Store() {
    return AWDriver.Board->Store();
}

bool IsLine(int type) {
    return IsStraightSegment(type) || IsFreeSegment(type) || IsArc(type);
}

// The handles of the elements Tool(e) gives a tool 1..count to, tool by tool, each in
// store order.
template <class ToolOf>
std::vector<std::vector<int32_t>> ByTool(int32_t count, uint8_t selection, ToolOf toolOf) {
    // Tool numbers index the outer vector directly, so it has one slot more than there are tools
    // and slot 0 stays empty: a count of 3 gives four lists. A negative count gives the one empty
    // list.
    std::vector<std::vector<int32_t>> byTool(std::size_t(std::max(count, 0)) + 1);
    const TElemList& store = Store();
    for (int32_t pos = 1; pos <= store.Count(); ++pos) {
        const TElem& e = *store.ElemAt(pos);
        const int32_t tool = toolOf(e);
        // A tool of 0 is how the callers reject an element; a tool above count is dropped here as
        // well, without a message.
        if (tool > 0 && tool <= count && ElementSelected(e, selection))
            byTool[std::size_t(tool)].push_back(store.HandleAt(pos));
    }
    return byTool;
}

// Sends each tool's elements through Tour, or straight out without optimisation.
template <class Tour, class Direct>
void OutputByTool(const std::vector<std::vector<int32_t>>& byTool, Tour& tour, Direct direct) {
    const TDriverEquipment& eq = *DrawPCB.Equipment;
    for (const std::vector<int32_t>& handles : byTool) {
        if (handles.empty()) continue;
        // Init asserts its capacity range, hence the clamp. It runs again for each tool, so
        // entries of two tools never share a tour and the remembered pen position starts afresh.
        if (eq.Optimize) tour.Init(std::clamp(eq.BufferSize, MinBufferSize, MaxBufferSize));
        for (int32_t h : handles) {
            // Add sends a whole tour when the buffer is full, so a write can fail inside this loop
            // as well as in Done; both places ask OutputFailed. The direct path stops at the first
            // element that reports false.
            if (eq.Optimize)
                tour.Add(h);
            else if (!direct(*Store().Elem(h)))
                return;
            if (OutputFailed()) return;
        }
        if (eq.Optimize) tour.Done();
        if (OutputFailed()) return;
    }
}

// The job's output procedures for the tours and the direct loops.
class TJobOutput : public TTourOutput {
public:
    // The tables are held by reference and must outlive this object.
    explicit TJobOutput(const TJobTools& tools) : tools_(tools) {}

    bool OutputPad(const TElem& pad, int layer) override {
        const TToolAssignment& t = tools_.PadTools[std::size_t(layer)][pad.PadType() & 0xFF];
        TPadLayer pl;
        GetPadLayer(pad.PadType(), layer, pl);
        // The increment is in microns, the pad sizes in board units. It is added once to each
        // size, not once per edge.
        const int32_t inc = MicronsToUnits(DrawPCB.Equipment->Increment);
        pcb::OutputPad(t.Tool, pl.A + inc, pl.B + inc, pl.Shape, t.Method, pad.X(), pad.Y(),
                       PadTypes[pad.PadType() & 0xFF].Hole > 0);
        return !OutputFailed();
    }
    // The result tells the tour whether to go on, not whether a hole was drilled: a pad without a
    // usable tool is passed over and still returns true while the output is good.
    bool DrillHole(const TElem& pad) override {
        TDriverEquipment& eq = *DrawPCB.Equipment;
        const int32_t tool = tools_.DrillTools[pad.PadType() & 0xFF].Tool;
        if (tool <= 0 || tool > eq.Descr.HighestAperture) return !OutputFailed();
        // With automatic numbering the tool has no size of its own yet; it takes the pad's hole
        // plus the increment. The definition has to reach the driver before the hole that uses it.
        if (eq.UsesAutoNumbering()) {
            const int32_t size = PadTypes[pad.PadType() & 0xFF].Hole + MicronsToUnits(eq.Increment);
            DefineAperture(tool, ApertureRound, size, size);
        }
        int32_t x, y;
        eq.TransformPoint(pad.X(), pad.Y(), x, y);
        eq.Entries.DrillHole(x, y, tool);
        return !OutputFailed();
    }
    // One line type can have a different width on each layer, so the width is looked up by both.
    bool OutputLine(const TElem& line, const TPoint& p1, const TPoint& p2) override {
        const int layer = line.Layer();
        pcb::OutputLine(LineTool(line), LineTypes[line.LineType()][std::size_t(layer)], p1.X, p1.Y,
                        p2.X, p2.Y);
        return !OutputFailed();
    }
    bool OutputQuarterArc(const TElem& arc, const TPoint& centre, const TPoint& p1,
                          const TPoint& p2) override {
        const int layer = arc.Layer();
        pcb::OutputQuarterArc(LineTool(arc), LineTypes[arc.LineType()][std::size_t(layer)],
                              centre.X, centre.Y, p1.X, p1.Y, p2.X, p2.Y);
        return !OutputFailed();
    }
    // A line element as the line tour would send it, not reversed.
    bool Line(const TElem& e) {
        TPoint p1, p2;
        ElemEndPoints(e, p1, p2);
        // Straight and free segments go out by their end points alone; an arc needs its centre
        // too.
        if (!IsArc(e.Type())) return OutputLine(e, p1, p2);
        TPoint c;
        ArcCentre(e, c.X, c.Y);
        return OutputQuarterArc(e, c, p1, p2);
    }
    int32_t LineTool(const TElem& e) const {
        // The modulo keeps both indices inside the tables.
        return tools_.LineTools[e.Layer() % LayerCount][e.LineType() % LineTypeCount].Tool;
    }

private:
    const TJobTools& tools_;
};

// Sends one layer's lines, free segments and arcs grouped by tool. The same tour object serves the
// tools in turn, as OutputByTool initialises it for each.
void OutputLayerLines(TJobOutput& out, int layer) {
    const TDriverEquipment& eq = *DrawPCB.Equipment;
    // Elements of other kinds or layers get tool 0, which ByTool leaves out.
    const auto byTool = ByTool(eq.Descr.ApertureCount, eq.LinesOutput, [&](const TElem& e) {
        return IsLine(e.Type()) && e.Layer() == layer ? out.LineTool(e) : 0;
    });
    TLineTour tour(Store(), out);
    OutputByTool(byTool, tour, [&](const TElem& e) { return out.Line(e); });
}

// Texts go out in store order, one after the other, without grouping by tool and without a tour.
// Each is broken into strokes that are drawn as ordinary lines with the text's line tool and
// width.
void OutputLayerTexts(TJobOutput& out, int layer) {
    const TElemList& store = Store();
    const uint8_t selection = DrawPCB.Equipment->TextsOutput;
    for (int32_t pos = 1; pos <= store.Count() && !OutputFailed(); ++pos) {
        const TElem& e = *store.ElemAt(pos);
        if (e.Type() != etText || e.Layer() != layer || e.Height() <= 0 ||
            !ElementSelected(e, selection))
            continue;
        TElemBuffer text;
        GetOutputText(e, text);
        int32_t cx, cy;
        // The centre is taken from the text as it will be output, not from the stored element,
        // because the strokes below are offsets from it. A stroke from -5 to 5 in x around a
        // centre at 100 is drawn from 95 to 105.
        BoxCentre(text.elem(), cx, cy);
        const int32_t tool = out.LineTool(e);
        const int32_t width = LineTypes[e.LineType()][std::size_t(layer)];
        // The stroke position is kept between the calls and not in a local here, so the strokes of
        // one text must be fetched before another text is begun.
        BeginTextStrokes(text.elem(), 1);
        int32_t x1, y1, x2, y2;
        while (NextTextStroke(x1, y1, x2, y2) && !OutputFailed())
            OutputLine(tool, width, cx + x1, cy + y1, cx + x2, cy + y2);
    }
}

// A negative layer selects the hole tour and DrillHole; a layer number selects the pad tour with
// that layer's shapes. The table must be the one that belongs to the choice, as it decides the
// grouping.
void OutputPadsByTool(TJobOutput& out, int layer, const TPadToolTable& table) {
    const TDriverEquipment& eq = *DrawPCB.Equipment;
    const auto byTool = ByTool(eq.Descr.ApertureCount, eq.PadsOutput, [&](const TElem& e) {
        return e.Type() == etPad ? table[e.PadType() & 0xFF].Tool : 0;
    });
    if (layer < 0) {
        THoleTour tour(Store(), out);
        OutputByTool(byTool, tour, [&](const TElem& e) { return out.DrillHole(e); });
    } else {
        TPadTour tour(Store(), out, layer);
        OutputByTool(byTool, tour, [&](const TElem& e) { return out.OutputPad(e, layer); });
    }
}

void OutputHoleMarks() {
    TDriverEquipment& eq = *DrawPCB.Equipment;
    const TElemList& store = Store();
    // The marks share one reserved tool number; a driver whose apertures end below it gets no
    // marks.
    if (HoleMarkTool > eq.Descr.HighestAperture) return;
    const int32_t reduction = MicronsToUnits(eq.Reduction);
    for (int32_t pos = 1; pos <= store.Count() && !OutputFailed(); ++pos) {
        const TElem& e = *store.ElemAt(pos);
        if (e.Type() != etPad || !ElementSelected(e, eq.PadsOutput)) continue;
        // The mark is the hole made smaller by the reduction: a hole of 32 units with a reduction
        // of 12 gives a mark of 20, while a reduction of 32 or more leaves none.
        const int32_t d = PadTypes[e.PadType() & 0xFF].Hole - reduction;
        if (d <= 0) continue;
        // The one tool serves marks of different diameters, so it is defined anew before each
        // flash. Moving the definition out of the loop would give the marks one size.
        DefineAperture(HoleMarkTool, ApertureRound, d, d, UsageDrilling);
        int32_t x, y;
        eq.TransformPoint(e.X(), e.Y(), x, y);
        eq.Entries.FlashPad(x, y, HoleMarkTool);
    }
}

// Side 0 is A, any other value B. The settings stay in the equipment until the next call, so this
// must run before the elements of a side are sent; ok tells whether the side can be output.
void PrepareJobSide(TDriverEquipment& eq, int side, bool& ok) {
    if (side == 0)
        eq.PrepareSide(CombineMirroring(eq, eq.SideAMirroring), eq.SideAOffsetX, eq.SideAOffsetY,
                       ok);
    else
        eq.PrepareSide(CombineMirroring(eq, eq.SideBMirroring), eq.SideBOffsetX, eq.SideBOffsetY,
                       ok);
}

// A driver with this default extension gets no target file; outside a printer job its bytes go to
// the discarding write procedure.
bool IsNulDriver(const TDriverEquipment& eq) {
    return eq.Descr.DefaultExt.View() == "NUL";
}

std::string BoardPath() {
    return SpecText.BoardFile ? SpecText.BoardFile->Path() : std::string();
}

std::string BusyText(const std::string& name) {
    std::string shortName;
    ShortPath(name, 54, shortName);
    return "Writing file " + shortName + " . . . ";
}

// Something the job would send: an element of the kinds switched on that passes the
// selection.
bool HasOutput(const TDriverEquipment& eq, bool drill) {
    const TElemList& store = Store();
    for (int32_t pos = 1; pos <= store.Count(); ++pos) {
        const TElem& e = *store.ElemAt(pos);
        const int type = e.Type();
        // For the drill command a selected pad counts only when it has a hole; for artwork any
        // selected pad does.
        if (type == etPad && ElementSelected(e, eq.PadsOutput) &&
            (!drill || PadTypes[e.PadType() & 0xFF].Hole > 0))
            return true;
        if (drill) continue;
        if ((IsLine(type) && ElementSelected(e, eq.LinesOutput)) ||
            (type == etText && ElementSelected(e, eq.TextsOutput)))
            return true;
    }
    return false;
}

// The text macros name a command's targets while it runs and no other output's after it,
// so a print gives the same page whatever job ran before it.
class TRunningCommand {
public:
    TRunningCommand() { SpecText.Job = &DrawPCB; }
    // Being a destructor, this covers each early return of the Go commands.
    ~TRunningCommand() {
        SpecText.Job = nullptr;
        DrawPCB.Target.clear();
    }
    // A copy would clear the job and the target name on its own destruction, while the command is
    // still running.
    TRunningCommand(const TRunningCommand&) = delete;
    TRunningCommand& operator=(const TRunningCommand&) = delete;
};

// Sets the job's equipment; false with the message shown when there is nothing to output.
bool BeginCommand(TDriverEquipment& eq, bool drill) {
    StampOutputTime();
    DrawPCB.Equipment = &eq;
    // An answer that covers further targets holds for one command, so the next one asks again.
    DrawPCB.AllAnswered = false;
    TBox window;
    if (eq.WindowOnly) eq.GetOutputWindow(window);
    if (HasOutput(eq, drill)) return true;
    CurrentErrorPanel().ShowError("Nothing to output", NothingToOutputHelp);
    return false;
}

// The tools of the target's layers; false with the first undefined one shown.
bool AssignTargetTools(TArtworkEquipment& eq, const TPadTypeCounts& padUse,
                       const TLineTypeCounts& lineUse, TLayerMask layers, TJobTools& tools) {
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (!(layers & LayerBit(layer))) continue;
        TPadToolTable& pads = tools.PadTools[std::size_t(layer)];
        // The order matters: the equipment's own assignment fills the table, the user's changes
        // then override entries, and the check sees the final result.
        eq.AssignPadTools(layer, pads);
        ApplyPadToolChanges(eq, layer, eq.PadChanges, pads);
        if (!CheckPadTools(eq, padUse, pads)) {
            CurrentErrorPanel().ShowError("Undefined pad aperture(s) on Layer " + IntStr(layer),
                                          UndefinedPadHelp);
            return false;
        }
        // Line tools go through the same three steps. The tables are reused from target to target,
        // but each layer's entries are assigned anew before they are used.
        TLineToolTable& lines = tools.LineTools[std::size_t(layer)];
        AssignLineTools(eq, layer, lines);
        ApplyLineToolChanges(eq, layer, eq.LineChanges, lines);
        if (!CheckLineTools(eq, lineUse, layer, lines)) {
            CurrentErrorPanel().ShowError("Undefined line aperture(s) on Layer " + IntStr(layer),
                                          UndefinedLineHelp);
            return false;
        }
    }
    return true;
}

// Opens the printer job of a target named "PRN"; false after the error was shown.
bool OpenSpool(const std::string& name, int side) {
    // The state of an earlier target is cleared first, even for a target that is no printer, so
    // that an old refusal cannot count against this one.
    DrawPCB.Spool.reset();
    DrawPCB.SpoolFailed = false;
    if (name != "PRN") return true;
    std::string error;
    DrawPCB.Spool = OpenRawPrinterJob(PrinterJobTitle(side), error);
    if (DrawPCB.Spool) return true;
    CurrentErrorPanel().ShowError(error, WriteErrorHelp);
    return false;
}

// Ends the printer job, or withdraws it after a failed job; false when it failed.
bool CloseSpool(bool ok) {
    // The job is moved out before anything else, so no spooler is left in the shared state
    // whichever way this returns.
    std::unique_ptr<TSpoolJob> spool = std::move(DrawPCB.Spool);
    const bool refused = DrawPCB.SpoolFailed;
    DrawPCB.SpoolFailed = false;
    // Without a printer job the result of the target passes through unchanged.
    if (!spool) return ok;
    std::string error = "Printer write error";
    // The job is finished only when the output succeeded and no bytes were refused. In the other
    // cases, and when Finish itself fails, it is cancelled.
    if (ok && !refused && spool->Finish(error)) return true;
    spool->Cancel();
    // If the output had already failed for another reason, the job is withdrawn without a message
    // about the printer.
    if (refused || ok) CurrentErrorPanel().ShowError(error, WriteErrorHelp);
    return false;
}

bool WriteArtworkTarget(TArtworkEquipment& eq, const TPadTypeCounts& padUse,
                        const TLineTypeCounts& lineUse, const TTargetLayers& layers,
                        const std::string& name, int firstSide, TJobTools& tools) {
    const bool withFile = name != "PRN" && !IsNulDriver(eq);
    // A bitmap is made from the layer set without tool tables, so this path skips the aperture
    // checks. The spooler must be open before JobWriteProc is asked, since that choice depends on
    // the running printer job.
    if (eq.IsBitmapDriver()) {
        if (!OpenSpool(name, firstSide)) return false;
        bool ok = false;
        RunBitmapJob(layers.All(), firstSide == 1, JobWriteProc(withFile), ok, name);
        return CloseSpool(ok);
    }
    // The tools are checked before a printer job or file is opened, so an undefined aperture
    // leaves the target untouched.
    bool ok = AssignTargetTools(eq, padUse, lineUse, layers.All(), tools);
    if (ok && OpenSpool(name, firstSide)) {
        RunArtworkJob(padUse, lineUse, tools, ok, name, withFile, layers);
        ok = CloseSpool(ok);
    } else {
        ok = false;
    }
    // The key is looked for after a target was completed: that target stays written, and the false
    // result keeps ArtworkGo from starting the next.
    if (ok && JobPanel().CtrlBreakWaiting()) {
        JobPanel().ShowMessage(MessageKindDone, "Aborted by Ctrl-Break");
        ok = false;
    }
    return ok;
}

} // namespace

std::string PrinterJobTitle(int side) {
    std::string dir, name;
    SplitPath(BoardPath(), dir, name);
    // The folder is split off first, so a dot in its name does not matter. The last dot counts:
    // "amp.v2.pcb" on side 1 becomes "amp.v2 [Side A]".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + " [Side " + (side == 2 ? "B" : "A") + "]";
}

bool CreateOutputFile(const std::string& name, bool withFile) {
    DrawPCB.OutputFile.reset();
    if (!withFile) return true;
    // The writer stays in place when Open fails, because OpenJob then closes it through
    // CloseOutputFile, which takes the error text from it.
    DrawPCB.OutputFile = std::make_unique<TTargetWriter>(name);
    return DrawPCB.OutputFile->Open();
}

bool CloseOutputFile() {
    // Ownership moves to the local, so the writer is gone after this call even on an error, and a
    // second call finds nothing to close.
    std::unique_ptr<TTargetWriter> file = std::move(DrawPCB.OutputFile);
    if (!file) return true;
    if (file->Close()) return true;
    std::string text;
    file->ErrorText(text);
    CurrentErrorPanel().ShowError(text, WriteErrorHelp);
    return false;
}

void WriteDescriptorBack(TDriverEquipment& eq) {
    // The bit is changed in a copy; the equipment's own descriptor keeps its flags.
    TDriverDescr d = eq.Descr;
    if (eq.WindowOnly)
        d.ToolFlags |= ToolWindowOnly;
    else
        d.ToolFlags &= uint8_t(~ToolWindowOnly);
    *eq.Entries.GetDescrPtr440() = d;
}

// The target created, the descriptor written back and the driver opened on the output
// window; false after the file's error was shown.
bool OpenJob(TDriverEquipment& eq, const std::string& targetName, bool withFile) {
    if (!CreateOutputFile(targetName, withFile)) {
        CloseOutputFile();
        return false;
    }
    // The driver must have its descriptor before it is opened. The write procedure is chosen only
    // now that the target file exists.
    WriteDescriptorBack(eq);
    eq.Entries.OpenEquip(JobWriteProc(withFile), eq.OutXMin, eq.OutYMin, eq.OutXMax, eq.OutYMax);
    return true;
}

void RunArtworkJob(const TPadTypeCounts& /*padUse*/, const TLineTypeCounts& /*lineUse*/,
                   const TJobTools& tools, bool& ok, const std::string& targetName, bool withFile,
                   const TTargetLayers& layers) {
    TDriverEquipment& eq = *DrawPCB.Equipment;
    ok = false;
    // Both sides are tried before the target is created, so a side that does not fit ends the job
    // without touching an existing file. ok is still false then.
    for (int side = 0; side < 2; ++side) {
        if (!layers.Sides[std::size_t(side)]) continue;
        bool inside = false;
        PrepareJobSide(eq, side, inside);
        if (!inside) return;
    }
    if (!OpenJob(eq, targetName, withFile)) return;
    TJobOutput out(tools);
    for (int side = 0; side < 2 && !OutputFailed(); ++side) {
        const TLayerMask set = layers.Sides[std::size_t(side)];
        if (!set) continue;
        bool inside = false;
        // The trial loop left the equipment set to the last side it tried, so each side is
        // prepared again before its layers go out.
        PrepareJobSide(eq, side, inside);
        for (int i = 0; i < LayerCount && !OutputFailed(); ++i) {
            const int layer = LayerOrder(i);
            if (!(set & LayerBit(layer))) continue;
            eq.Entries.OpenLayer(layer, 0);
            if (eq.LinesOutput && !OutputFailed()) OutputLayerLines(out, layer);
            if (eq.TextsOutput && !OutputFailed()) OutputLayerTexts(out, layer);
            if (eq.PadsOutput && !OutputFailed())
                OutputPadsByTool(out, layer, tools.PadTools[std::size_t(layer)]);
        }
        // The marks follow the layers of their side, after its pads, under a layer number one past
        // the real ones. They use the transformation of the side just sent.
        if (eq.HoleInPads && !OutputFailed()) {
            eq.Entries.OpenLayer(LayerCount, 0);
            OutputHoleMarks();
        }
    }
    // After a failed write the driver is not asked to close; the target is still closed below,
    // which shows a file error. Refused printer bytes are reported later by CloseSpool.
    if (!OutputFailed()) eq.Entries.CloseEquip();
    ok = CloseOutputFile();
}

void RunDrillJob(const TPadTypeCounts& /*padUse*/, const TJobTools& tools,
                 const std::string& targetName, bool& ok) {
    TDriverEquipment& eq = *DrawPCB.Equipment;
    ok = false;
    bool inside = false;
    // Drilling has a mirroring setting of its own but shares the offsets of side A.
    eq.PrepareSide(eq.Mirroring, eq.SideAOffsetX, eq.SideAOffsetY, inside);
    if (!inside) return;
    const bool withFile = !IsNulDriver(eq);
    if (!OpenJob(eq, targetName, withFile)) return;
    TJobOutput out(tools);
    // The layer -1 makes this a hole tour instead of a pad tour.
    OutputPadsByTool(out, -1, tools.DrillTools);
    if (!OutputFailed()) eq.Entries.CloseEquip();
    ok = CloseOutputFile();
}

void ArtworkGo() {
    TArtworkEquipment& eq = ArtworkEquipment;
    // Declared before the first return so that the text macros are released on each way out.
    const TRunningCommand running;
    if (!BeginCommand(eq, false)) return;
    TPadTypeCounts padUse{};
    TLineTypeCounts lineUse{};
    Store().CountPadTypes(padUse);
    Store().CountLineTypes(lineUse);
    auto tools = std::make_unique<TJobTools>();
    // Layers already dealt with, written or skipped; each group of layers is handled once, at the
    // first of its members in layer order.
    TLayerMask done = 0;
    for (int i = 0; i < LayerCount; ++i) {
        const int a = LayerOrder(i);
        const uint8_t side = eq.LayerSides[std::size_t(a)];
        if (side == 0 || (done & LayerBit(a))) continue;
        const std::string& ext = eq.LayerExtensions[std::size_t(a)];
        // An extension with a dot is put on the board's name and its target can hold both sides.
        // One without a dot is itself the target name, and there the sides are kept apart: layers
        // on sides 1 and 2 that both name "PRN" become two printer jobs, while with ".plt" they
        // share one file.
        const bool dot = ext.find('.') != std::string::npos;
        TTargetLayers layers;
        for (int b = 0; b < LayerCount; ++b) {
            const uint8_t sideB = eq.LayerSides[std::size_t(b)];
            if ((done & LayerBit(b)) || sideB == 0 || eq.LayerExtensions[std::size_t(b)] != ext ||
                (!dot && sideB != side))
                continue;
            // Sides are numbered from 1 in the settings, as 0 means no output, and from 0 in the
            // array: side 2 goes to Sides[1].
            layers.Sides[sideB - 1u] |= LayerBit(b);
        }
        std::string name = ext;
        if (dot) ChangeExt(BoardPath(), ext, name);
        const int answer = ConfirmTargetFile(eq, name);
        // Cancelling ends the command without the closing message; targets written before it
        // remain.
        if (answer == 0) return;
        if (answer >= 2) {
            // The name is stored after the question, which may have changed it, so the text macros
            // show the name really used.
            DrawPCB.Target = name;
            JobPanel().ShowBusy(BusyText(name));
            const bool ok = WriteArtworkTarget(eq, padUse, lineUse, layers, name, side, *tools);
            JobPanel().EndBusy();
            if (!ok) return;
        }
        // A skipped group is marked as well; otherwise its next layer would bring up the same
        // question again.
        done |= layers.All();
    }
    JobPanel().ShowMessage(MessageKindDone, "Target file(s) written.");
}

void DrillGo() {
    TDrillEquipment& eq = DrillEquipment;
    const TRunningCommand running;
    if (!BeginCommand(eq, true)) return;
    TPadTypeCounts padUse{};
    Store().CountPadTypes(padUse);
    auto tools = std::make_unique<TJobTools>();
    AssignHoleTools(eq, tools->DrillTools);
    // The layer -1 stands for the drill tools, as in OutputPadsByTool.
    ApplyPadToolChanges(eq, -1, eq.DrillChanges, tools->DrillTools);
    std::string name;
    ChangeExt(BoardPath(), eq.DrillExtension, name);
    // With a single target, skipping and cancelling come to the same thing.
    if (ConfirmTargetFile(eq, name) < 2) return;
    DrawPCB.Target = name;
    JobPanel().ShowBusy(BusyText(name));
    bool ok = false;
    // The check comes before RunDrillJob creates the file, so an undefined tool leaves an existing
    // drill file as it was.
    if (!CheckPadTools(eq, padUse, tools->DrillTools))
        CurrentErrorPanel().ShowError("Undefined pad tool(s)", UndefinedDrillHelp);
    else
        RunDrillJob(padUse, *tools, name, ok);
    JobPanel().EndBusy();
    // A failed job ends without this message; ok is still false when the tool check or the window
    // test stopped it.
    if (ok) JobPanel().ShowMessage(MessageKindDone, "Target file written.");
}

} // namespace pcb
