// Plug-ins whose relocation or hash table is garbled, or whose constructor faults: loaded by
// the loader itself they end the process; loaded as the program loads them they are refused
// and the process goes on.
#include "platform/DynamicLibrary.h"

#include "tests/support/DamagedLibrary.h"
#include "tests/support/TestFiles.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pcb {
namespace {

using test::DamagedLibrary;
using test::ReadFile;
using test::TempDir;
using test::TLibraryDamage;
using test::WriteFile;

// Whether a plain load of Path in a child of its own ends that child.
bool PlainLoadEndsTheProcess(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGSEGV, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The loader's own report of an assertion goes to stderr.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library) (void)dlsym(library, "ProcessRoster");
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

TEST(LibraryDamage, AGarbledRelocationOrHashTableIsRefusedWithoutEndingTheProgram) {
    const std::string plugins[] = {std::string(PCB_PROGRAM_DIR) + "/Inkpage.so",
                                   std::string(PCB_PROGRAM_DIR) + "/Holetape.so",
                                   std::string(PCB_ROSTER_TEST_DIR) + "/Roster.so"};
    TempDir dir;
    const std::string name = dir / "Damaged.so";
    for (const std::string& plugin : plugins)
        for (TLibraryDamage damage : {TLibraryDamage::Relocations, TLibraryDamage::HashTable}) {
            SCOPED_TRACE(plugin + (damage == TLibraryDamage::HashTable ? " hash" : " relocations"));
            const std::string damaged = DamagedLibrary(ReadFile(plugin), damage);
            ASSERT_FALSE(damaged.empty());
            WriteFile(name, damaged);
            ASSERT_TRUE(PlainLoadEndsTheProcess(name)) << "the damage is harmless";
            TLibraryHandle library = &dir;
            const char* const exports[] = {"GetDescrPtr440", "ProcessRoster"};
            EXPECT_EQ(LoadLibraryFile(name, library, exports), LibraryNotLoadable);
            EXPECT_EQ(library, nullptr);
            // The good library still loads after its damaged copies were refused.
            ASSERT_EQ(LoadLibraryFile(plugin, library, exports), LibraryLoaded);
            EXPECT_NE(library, nullptr);
            FreeLibraryFile(library);
        }
}

TEST(LibraryDamage, APluginWhoseConstructorFaultsIsRefused) {
    ASSERT_TRUE(PlainLoadEndsTheProcess(PCB_FAULTING_PLUGIN)) << "the constructor did not fault";
    TLibraryHandle library = nullptr;
    const char* const exports[] = {"ProcessRoster"};
    EXPECT_EQ(LoadLibraryFile(PCB_FAULTING_PLUGIN, library, exports), LibraryNotLoadable);
    EXPECT_EQ(library, nullptr);
}

} // namespace
} // namespace pcb
