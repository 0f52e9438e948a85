#include "shell/app/TextView.h"

namespace pcb {

TTextViewState TextView;

} // namespace pcb
