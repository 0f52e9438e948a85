// The viewer: the editor that writes no document, prints nothing and runs no output job.
#include "app/qt/QtProgram.h"

int main(int argc, char** argv) {
    return pcb::RunProgram(argc, argv, pcb::TProgramVariant::Viewer);
}
