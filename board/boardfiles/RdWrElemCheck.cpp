/*
 * Decides before a save whether everything to be written fits the file, and words the first
 * obstacle as a message; an empty string means that the save can go ahead. CheckWritable tests the
 * setup if asked, then the dimension tables, then the elements in store order. Components go to
 * CheckComponent, which passes their members on to ElemProblem, while other elements go to
 * ElemProblem directly. The dimension tests depend on the type sets and the gap switch in
 * RdWrElem, so the caller fills those first.
 */
#include "board/boardfiles/RdWrElem.h"

#include <set>

namespace pcb {

namespace {

// Component attribute bits a file keeps: quarter turns and mirror (0..7), flags 0..3.
constexpr uint16_t FileAttributeBits = 0x37;

bool OnBoard(int32_t x, int32_t y) {
    return x >= BoardMin && x <= BoardMax && y >= BoardMin && y <= BoardMax;
}

std::string At(int32_t x, int32_t y) {
    return " at " + std::to_string(x) + ", " + std::to_string(y);
}

// Words the element for a message by kind and place. A text is placed by the centre of its box,
// the same point that TextProblem tests against the board; other kinds are placed by their own X
// and Y.
std::string Describe(const TElem& e) {
    int type = e.Type();
    if (type == etText) {
        int32_t cx, cy;
        BoxCentre(e, cx, cy);
        return "Text \"" + e.Text() + "\"" + At(cx, cy);
    }
    if (type == etPad)
        return (e.Pin() > 0 ? "Pin " + std::to_string(e.Pin()) : "Pad") + At(e.X(), e.Y());
    if (IsArc(type)) return "Arc" + At(e.X(), e.Y());
    if (IsStraightSegment(type) || IsFreeSegment(type)) return "Line" + At(e.X(), e.Y());
    return "Element of type " + std::to_string(type) + At(e.X(), e.Y());
}

// Characters that would end the string or its line in the text form.
bool TextStorable(const std::string& s) {
    for (char c : s)
        if (c == '"' || c == '\r' || c == '\n' || c == '\x1A') return false;
    return true;
}

// Returns a phrase that Failed puts after "it", or an empty string if the text fits. The caller
// picks minHeight: with 0 a text of height 0 passes, with 1 it is refused.
std::string TextProblem(const TElem& e, int32_t minHeight) {
    std::string s = e.Text();
    if (s.empty()) return "has no characters";
    if (s.size() > MaxFileText) return "is longer than 72 characters";
    if (!TextStorable(s)) return "holds a character that a file cannot hold";
    if (e.Height() < minHeight || e.Height() > MaxTextHeight) return "has a height out of range";
    if (e.Orientation() > 15) return "has an orientation out of range";
    int32_t cx, cy;
    BoxCentre(e, cx, cy);
    if (!OnBoard(cx, cy)) return "lies outside the board";
    return {};
}

// What the element's record can carry, and whether its reader builds it back as it is.
std::string ElemProblem(const TElem& e, int32_t minTextHeight) {
    int type = e.Type();
    if (SubsectionOf(type) == kwUnknown) return "is of a kind that a file cannot hold";
    // Pads skip this test and have their pad type tested below; its limit 0x1FF equals the 511
    // that ReadPins accepts.
    if (type != etPad && (e.Layer() >= LayerCount || e.LineType() >= LineTypeCount))
        return "has a layer or line type out of range";
    if (type == etText) return TextProblem(e, minTextHeight);
    if (type == etPad) {
        if (e.PadType() > 0x1FF) return "has a pad type out of range";
        return OnBoard(e.X(), e.Y()) ? std::string() : "lies outside the board";
    }
    TBox box;
    ElemBox(e, box);
    // Two opposite corners are enough, because the permitted area is itself an upright rectangle.
    if (!OnBoard(box.X1, box.Y1) || !OnBoard(box.X2, box.Y2)) return "lies outside the board";
    if (IsArc(type) && e.Radius() < 1) return "has no radius";
    if (IsStraightSegment(type) && e.Length() < 1) return "has no length";
    if (IsFreeSegment(type)) {
        // A box of 40 by 40 or 40 by 0 is refused here, while 40 by 30 passes.
        int32_t dx = box.X2 - box.X1, dy = box.Y2 - box.Y1;
        // Read back, these would become straight segments.
        if (dx == 0 || dy == 0 || dx == dy)
            return "is a free-angle line along a straight direction";
    }
    return {};
}

std::string Failed(const std::string& what, const std::string& problem) {
    return what + " cannot be saved: it " + problem;
}

// Both sets belong to the caller and grow from component to component, so a clash is reported at
// the later of the two. They must start empty for each save.
std::string CheckComponent(const TCompList& store, const TElem& c, std::set<std::string>& names,
                           std::set<std::string>& written) {
    const TElem* nameText = store.Elem(c.HandleAt(NameSlot));
    if (!nameText) return "A component" + At(c.X(), c.Y()) + " cannot be saved: it has no name";
    std::string name = nameText->Text();
    std::string what = "Component " + name;
    if (name.size() > MaxCompNameLength)
        return Failed(what, "has a name longer than 31 characters");
    if (!names.insert(name).second) return Failed(what, "has the name of another component");
    // The 4.30 form writes letters that its code page lacks as '_', which may make two names
    // one.
    if (!written.insert(FileText(*nameText)).second)
        return Failed(what, "has a name that the 4.30 form writes like another one");
    if ((c.Attributes() & ~FileAttributeBits) != 0)
        return Failed(what, "has flags that a file cannot hold");
    for (int32_t i = 0; i < c.Count(); ++i) {
        const TElem* e = store.Elem(c.HandleAt(i));
        // An empty slot is no obstacle: WriteComponent puts an empty text for a missing value or
        // package and leaves out a missing pin. A missing name was refused above.
        if (!e) continue;
        if (i >= FirstPinSlot && i <= PinSlot(c.PinCount()) && e->Type() != etPad)
            return Failed(what, "has a pin that is no pad");
        // Its three texts may have no height; body texts are read as layout texts.
        if (std::string p = ElemProblem(*e, i < FirstPinSlot ? 0 : 1); !p.empty())
            return Failed(what + ": " + Describe(*e), p);
    }
    return {};
}

} // namespace

std::string CheckWritable(const TCompList& store, bool all, bool withSetup) {
    if (withSetup) {
        if (std::string s = CheckSetupWritable(BoardSetup); !s.empty()) return s;
    }
    if (std::string s = CheckDimensionsWritable(); !s.empty()) return s;
    std::set<std::string> names, written;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        // Members are tested through the component that owns them. Without all, unmarked elements
        // are passed over, so names are compared among the marked components alone.
        if (e.Has(efMember) || (!all && !e.Has(efMarked))) continue;
        std::string problem = e.Type() == etComponent     ? CheckComponent(store, e, names, written)
                              : ElemProblem(e, 1).empty() ? std::string()
                                                          : Failed(Describe(e), ElemProblem(e, 1));
        if (!problem.empty()) return problem;
    }
    return {};
}

} // namespace pcb
