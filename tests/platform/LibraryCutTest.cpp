// The plug-ins the program loads, cut short at every 4 KB: the load of each cut runs in a
// child, which must end by itself, the cut refused or the library working.
#include "platform/DynamicLibrary.h"

#include "board/boardfiles/RosterRecord.h"
#include "drivers/DrvTypes.h"
#include "tests/support/TestFiles.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr std::size_t CutStep = 4096;

enum TOutcome { Refused = 10, Works = 11, LoadedBroken = 12 };

std::string RosterOutput;

void KeepRosterLine(const uint8_t* s) {
    RosterOutput.append(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The driver tells its own name.
bool DriverWorks(TLibraryHandle library, std::string_view name) {
    auto descr = reinterpret_cast<TGetDescrPtr440>(LibrarySymbol(library, GetDescrPtr440Name));
    return descr && descr() && descr()->ShortName.View() == name;
}

// The test plug-in writes what it got: here no records.
bool RosterWorks(TLibraryHandle library, std::string_view) {
    auto entry = reinterpret_cast<TProcessRoster>(LibrarySymbol(library, "ProcessRoster"));
    if (!entry) return false;
    const TRosterHeader header{};
    entry(nullptr, -1, header.data(), KeepRosterLine);
    return RosterOutput.starts_with("HighIndex -1 no records\r\n");
}

struct TPlugin {
    std::string path;
    std::string_view name;
    bool (*works)(TLibraryHandle, std::string_view);
};

// What the load of Path came to in a child of its own; -1 when a signal ended it.
int LoadInChild(const std::string& path, const TPlugin& plugin) {
    const pid_t child = fork();
    if (child == 0) {
        TLibraryHandle library = nullptr;
        if (LoadLibraryFile(path, library) != LibraryLoaded) _exit(Refused);
        _exit(plugin.works(library, plugin.name) ? Works : LoadedBroken);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -2;
    if (WIFSIGNALED(status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

TEST(LibraryCut, EveryCutIsRefusedOrLoadsALibraryThatWorks) {
    const TPlugin plugins[] = {
        {std::string(PCB_PROGRAM_DIR) + "/Inkpage.so", "Inkpage", DriverWorks},
        {std::string(PCB_PROGRAM_DIR) + "/Holetape.so", "Holetape", DriverWorks},
        {std::string(PCB_ROSTER_TEST_DIR) + "/Roster.so", "Roster", RosterWorks},
    };
    TempDir dir;
    const std::string name = dir / "Cut.so";
    for (const TPlugin& plugin : plugins) {
        SCOPED_TRACE(plugin.path);
        const std::string whole = ReadFile(plugin.path);
        ASSERT_GT(whole.size(), CutStep);
        std::size_t longestRefused = 0, shortestWorking = whole.size() + 1;
        for (std::size_t cut = 0; cut < whole.size() + CutStep; cut += CutStep) {
            const std::size_t length = std::min(cut, whole.size());
            SCOPED_TRACE("cut at " + std::to_string(length));
            WriteFile(name, whole.substr(0, length));
            const int outcome = LoadInChild(name, plugin);
            ASSERT_NE(outcome, -1) << "a signal ended the load";
            ASSERT_TRUE(outcome == Refused || outcome == Works) << outcome;
            if (outcome == Refused) longestRefused = std::max(longestRefused, length);
            if (outcome == Works) shortestWorking = std::min(shortestWorking, length);
        }
        // Only cuts that lose part of the library are refused; the whole one works.
        EXPECT_GT(longestRefused, 0u);
        EXPECT_LT(longestRefused, shortestWorking);
        EXPECT_LE(shortestWorking, whole.size());
    }
}

} // namespace
} // namespace pcb
