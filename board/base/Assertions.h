// Internal inconsistencies stop the program with the module name and source line.
#pragma once

#include <stdexcept>
#include <string>

namespace pcb {

struct AssertionInfo {
    const char* module;
    int line;
    std::string message;
};

// Thrown instead of stopping the program while a ThrowingAssertions guard is alive.
class AssertionFailure : public std::logic_error {
public:
    explicit AssertionFailure(const AssertionInfo& info);
    const char* module() const { return module_; }
    int line() const { return line_; }

private:
    const char* module_;
    int line_;
};

// Called for a failed assertion; must not return. The default prints the text and aborts;
// the program installs one that shows it and saves the board first.
using AssertionHandler = void (*)(const AssertionInfo&);
AssertionHandler SetAssertionHandler(AssertionHandler handler);

// "Assertion failure" text of a failed check in Module at Line.
std::string AssertionText(const AssertionInfo& info);

[[noreturn]] void AssertionFailed(const char* module, int line,
                                  std::string message = "Assertion failure");

inline void Assert(bool condition, const char* module, int line,
                   const char* message = "Assertion failure") {
    if (!condition) AssertionFailed(module, line, message);
}

// Test helper: while alive, a failed assertion throws AssertionFailure.
class ThrowingAssertions {
public:
    ThrowingAssertions();
    ~ThrowingAssertions();
    ThrowingAssertions(const ThrowingAssertions&) = delete;
    ThrowingAssertions& operator=(const ThrowingAssertions&) = delete;

private:
    AssertionHandler previous_;
};

} // namespace pcb
