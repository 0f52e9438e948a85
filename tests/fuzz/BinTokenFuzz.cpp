// The binary token reader on any bytes: it stops, the helpers keep to one message, and a
// file the writers can carry survives the way through the text form unchanged.
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace pcb;
    using namespace pcb::fuzz;
    InputFile input(data, size);
    const std::string sig(BoardSignature);
    {
        TBinTokenReader r(input.Name(), 64, sig);
        if (!r.Open()) return 0;
        for (std::size_t i = 0; i <= size; ++i) {
            uint8_t kind = r.NextToken();
            if (kind > tkError || r.Keyword() > kwUnknown || r.Text().size() > 79) std::abort();
            if (kind == tkEnd || (kind == tkError && r.Failed())) break;
            // Every token but the end consumes at least one byte.
            if (i == size) std::abort();
        }
    }
    {
        TBinTokenReader r(input.Name(), 64, sig);
        r.Open();
        WalkSections(r);
    }
    CheckCopies(input.Name(), true);
    return 0;
}
