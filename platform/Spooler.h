// Raw jobs on the print spooler's default printer: the bytes go to the printer as they are,
// with no filter between.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace pcb {

class TSpoolJob {
public:
    virtual ~TSpoolJob() = default;
    // True when every byte was taken.
    virtual bool Write(const void* data, std::size_t count) = 0;
    // Ends the document and the job; false with the spooler's text in Error.
    virtual bool Finish(std::string& error) = 0;
    // Withdraws the job and everything sent so far.
    virtual void Cancel() = 0;
};

// A raw job titled Title on the default printer; none, with the reason in Error, when there
// is no default printer, it is stopped, or the spooler refuses the job.
std::unique_ptr<TSpoolJob> OpenRawPrinterJob(const std::string& title, std::string& error);

} // namespace pcb
