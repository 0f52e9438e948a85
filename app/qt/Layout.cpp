// The editor.
#include "app/qt/QtProgram.h"

// The exit status is the one that the Editor run returns.
int main(int argc, char** argv) {
    return pcb::RunProgram(argc, argv, pcb::TProgramVariant::Editor);
}
