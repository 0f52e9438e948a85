/*
 * Sends raw bytes to the default CUPS printer as a job of one document. OpenRawPrinterJob finds
 * the printer, creates the job and starts its document; the caller then writes the data and ends
 * with Finish or Cancel. The job's methods share open_, true from an accepted Start until Finish
 * or Cancel, and a job destroyed while it is true is cancelled.
 */
#include "platform/Spooler.h"

#include <cups/cups.h>

namespace pcb {

namespace {

// CUPS's printer-state value of a stopped printer.
constexpr const char* StoppedState = "5";

class TCupsJob : public TSpoolJob {
public:
    TCupsJob(std::string dest, int job) : dest_(std::move(dest)), job_(job) {}
    ~TCupsJob() override {
        if (open_) Cancel();
    }
    // A copy would finish or cancel the same CUPS job a second time.
    TCupsJob(const TCupsJob&) = delete;
    TCupsJob& operator=(const TCupsJob&) = delete;

    bool Start(const std::string& title) {
        open_ = cupsStartDocument(CUPS_HTTP_DEFAULT, dest_.c_str(), job_, title.c_str(),
                                  CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
        return open_;
    }
    bool Write(const void* data, std::size_t count) override {
        return open_ && cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(data),
                                             count) == HTTP_STATUS_CONTINUE;
    }
    bool Finish(std::string& error) override {
        if (!open_) return false;
        // Cleared before the result is known, so the destructor leaves the job alone after Finish,
        // successful or not.
        open_ = false;
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_.c_str()) <
            IPP_STATUS_REDIRECTION_OTHER_SITE)
            return true;
        error = cupsLastErrorString();
        return false;
    }
    void Cancel() override {
        // The document's request is still in progress on the connection and has to be completed
        // before the cancel request can use it.
        if (open_) cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_.c_str());
        open_ = false;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest_.c_str(), job_, 0);
    }

private:
    std::string dest_;
    int job_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<TSpoolJob> OpenRawPrinterJob(const std::string& title, std::string& error) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) {
        error = "No default printer";
        return nullptr;
    }
    // Copied, and stopped worked out below, before cupsFreeDests releases the strings that dest
    // and state point to.
    const std::string name = dest->name;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool stopped = state && std::string(state) == StoppedState;
    cupsFreeDests(1, dest);
    if (stopped) {
        error = "Printer " + name + " is stopped";
        return nullptr;
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), 0, nullptr);
    if (job == 0) {
        error = cupsLastErrorString();
        return nullptr;
    }
    auto spool = std::make_unique<TCupsJob>(name, job);
    if (!spool->Start(title)) {
        // Read before Cancel, whose own CUPS request would replace the last error.
        error = cupsLastErrorString();
        spool->Cancel();
        return nullptr;
    }
    return spool;
}

} // namespace pcb
