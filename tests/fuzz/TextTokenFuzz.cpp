// The text token reader on any bytes: it stops, the helpers keep to one message, and what
// the writers make of the tokens reads back to the same bytes in both forms.
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace pcb;
    using namespace pcb::fuzz;
    InputFile input(data, size);
    {
        TTokenReader r(input.Name(), 64, "");
        if (!r.Open()) std::abort();
        for (int i = 0; i < 1000000; ++i) {
            uint8_t kind = r.NextToken();
            if (kind > tkUnclosed || r.Text().size() > 255) std::abort();
            if (kind == tkEnd || kind == tkError || kind == tkTooLong) break;
        }
    }
    {
        TTokenReader r(input.Name(), 64, "");
        r.Open();
        WalkSections(r);
    }
    CheckCopies(input.Name(), false);
    return 0;
}
