/*
 * Routes failed checks through one replaceable handler, which prints and aborts by default. A
 * ThrowingAssertions guard swaps in a handler that throws and puts the earlier one back when it is
 * destroyed, so nested guards must end in reverse order.
 */
#include "board/base/Assertions.h"

#include <cstdio>
#include <cstdlib>

namespace pcb {

namespace {

void AbortHandler(const AssertionInfo& info) {
    std::fprintf(stderr, "%s\n", AssertionText(info).c_str());
    std::abort();
}

void ThrowHandler(const AssertionInfo& info) {
    throw AssertionFailure(info);
}

// Initialised with a constant, so checks that run during static initialisation already find a
// handler.
AssertionHandler currentHandler = AbortHandler;

} // namespace

// The module name is kept as a pointer, so its text must outlive the exception.
AssertionFailure::AssertionFailure(const AssertionInfo& info)
    : std::logic_error(AssertionText(info)), module_(info.module), line_(info.line) {}

std::string AssertionText(const AssertionInfo& info) {
    return info.message + " (" + info.module + ", line " + std::to_string(info.line) + ")";
}

AssertionHandler SetAssertionHandler(AssertionHandler handler) {
    AssertionHandler previous = currentHandler;
    // Null brings back the aborting default, so the handler is never null when called.
    currentHandler = handler ? handler : AbortHandler;
    return previous;
}

void AssertionFailed(const char* module, int line, std::string message) {
    currentHandler(AssertionInfo{module, line, std::move(message)});
    std::abort(); // a handler that returns must not let the caller go on
}

ThrowingAssertions::ThrowingAssertions() : previous_(SetAssertionHandler(ThrowHandler)) {}

ThrowingAssertions::~ThrowingAssertions() {
    SetAssertionHandler(previous_);
}

} // namespace pcb
