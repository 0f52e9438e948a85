// The part-list export's data and file: the header and records handed to the entry, the
// built-in writer of the tab-separated list, and the document that writes through them.
#pragma once

#include "board/boardfiles/RosterRecord.h"
#include "board/fileio/IOFile.h"
#include "board/store/Comps.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pcb {

// What the header takes from the board and its editor; the editor's command fills it.
struct TRosterSource {
    const TCompList* Store = nullptr;
    bool RelZeroOn = false;
    int32_t RelZeroX = 0, RelZeroY = 0;
    int32_t LayerA = 0, LayerB = 0;
};

void FillRosterHeader(const TRosterSource& source, TRosterHeader& header);
// The record of the component under Handle, its position relative to the header's zero.
void FillRosterRecord(const TCompList& store, int32_t handle, const TRosterHeader& header,
                      TRosterRecord& record);

// The built-in entry: a title line, then the parts of each side group.
void WritePartsListText(const uint8_t* const* records, int32_t highIndex, const uint8_t* header,
                        TRosterWriteLine writeLine);
// The WriteLine procedure: S's characters through the part-list file's writer.
void WriteRosterLine(const uint8_t* s);

class TRosterFile : public TIOFile {
public:
    TRosterFile();
    void Reset() override;
    // BuildPartsList: the records of Source, the entry called once, the records freed.
    bool WriteBody() override;

    TRosterSource Source;
    TProcessRoster Entry = WritePartsListText;
};

extern TRosterFile RosterFile;

} // namespace pcb
