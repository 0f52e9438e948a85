#include "board/boardfiles/BoardSetup.h"

namespace pcb {

TBoardSetup BoardSetup;

void ResetBoardSetup() {
    BoardSetup = TBoardSetup{};
}

} // namespace pcb
