// Which of the two programs runs. The viewer is the editor's libraries with one difference,
// asked here by each layer where it matters: no document is written, nothing is printed,
// no output job runs, and neither a crash nor the end of the run saves anything. The
// program sets the variant before anything else; it holds for the whole run.
#pragma once

#include <cstdint>

namespace pcb {

enum class TProgramVariant : uint8_t { Editor, Viewer };

struct TProgramVariantState {
    TProgramVariant Variant = TProgramVariant::Editor;

    void Reset() { *this = TProgramVariantState{}; }
};
extern TProgramVariantState ProgramVariant;

inline bool ViewerProgram() {
    return ProgramVariant.Variant == TProgramVariant::Viewer;
}

// The name of the program that runs, as its executable is called.
inline const char* ProgramName() {
    return ViewerProgram() ? "Boardview" : "Layout";
}

} // namespace pcb
