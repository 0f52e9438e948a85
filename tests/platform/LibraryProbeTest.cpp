// The probe that loads a plug-in before the program does: a constructor that faults,
// sleeps, loops, calls exit or aborts ends or holds only the probe, which the loader kills
// when it has not answered in time, and the plug-in is refused; the caller's wait is served
// meanwhile and can give up; good plug-ins load however busy the program's other threads are.
#include "platform/DynamicLibrary.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace pcb {
namespace {

const char* const RosterExports[] = {"ProcessRoster"};

std::string Hostile(const char* variant) {
    return std::string(PCB_HOSTILE_PLUGIN_DIR) + "/" + variant + "Plugin.so";
}

// No probe is left behind, running or unreaped.
bool NoChildLeft() {
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(LibraryProbe, AConstructorThatEndsOrHoldsTheProcessIsRefused) {
    for (const char* variant : {"Faulting", "Hanging", "Spinning", "Exiting", "Aborting"}) {
        SCOPED_TRACE(variant);
        int served = 0;
        TLibraryHandle library = &served;
        EXPECT_EQ(LoadLibraryFile(Hostile(variant), library, RosterExports,
                                  [&served] { return ++served > 0; }),
                  LibraryNotLoadable);
        EXPECT_EQ(library, nullptr);
        EXPECT_TRUE(NoChildLeft());
        // Never loaded here: the constructor never ran in this process.
        EXPECT_EQ(dlopen(Hostile(variant).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}

// A hanging constructor holds the probe until the time is up; the caller is served all the
// while, several times a second.
TEST(LibraryProbe, TheWaitIsServedAndEndsWhenTheCallerGivesUp) {
    int served = 0;
    TLibraryHandle library = nullptr;
    EXPECT_EQ(LoadLibraryFile(Hostile("Hanging"), library, RosterExports,
                              [&served] { return ++served < 5; }),
              LibraryLoadCancelled);
    EXPECT_EQ(served, 5);
    EXPECT_EQ(library, nullptr);
    EXPECT_TRUE(NoChildLeft());
}

// Threads that hold the allocator's and the loader's locks again and again would deadlock
// a probe forked from this process; a probe started afresh shares none of them.
TEST(LibraryProbe, GoodPluginsLoadWhileOtherThreadsAreBusy) {
    std::atomic<bool> stop = false;
    constexpr int BusyThreads = 4;
    std::vector<std::thread> busy;
    busy.reserve(BusyThreads);
    for (int i = 0; i < BusyThreads; ++i)
        busy.emplace_back([&stop] {
            while (!stop) {
                std::free(std::malloc(64));
                if (void* self = dlopen(nullptr, RTLD_NOW)) {
                    (void)dlsym(self, "malloc");
                    dlclose(self);
                }
            }
        });
    // Drivers that unload when freed, so that each load is probed again.
    const std::string plugins[] = {std::string(PCB_PROGRAM_DIR) + "/Inkpage.so",
                                   std::string(PCB_PROGRAM_DIR) + "/Holetape.so"};
    const char* const exports[] = {"GetDescrPtr440", "OpenEquip"};
    int refused = 0, kept = 0;
    for (int load = 0; load < 200; ++load) {
        const std::string& plugin = plugins[load % 2];
        TLibraryHandle library = nullptr;
        if (LoadLibraryFile(plugin, library, exports) != LibraryLoaded) ++refused;
        FreeLibraryFile(library);
        if (void* still = dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            ++kept;
            dlclose(still);
        }
    }
    stop = true;
    for (std::thread& t : busy)
        t.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(kept, 0);
}

} // namespace
} // namespace pcb
