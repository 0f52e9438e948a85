// Load Driver with a driver whose relocation or hash table is garbled: the loader would end
// the program; the driver is refused with the loader's message and the program goes on.
#include "tests/support/DamagedLibrary.h"
#include "tests/support/output/EquipmentTestSupport.h"

namespace pcb::test {
namespace {

using DriverDamageTest = EquipmentTest;

TEST_F(DriverDamageTest, AGarbledDriverIsRefusedAsNotLoadable) {
    TempDir dir;
    for (TLibraryDamage damage : {TLibraryDamage::Relocations, TLibraryDamage::HashTable}) {
        const std::string path = dir / "Damaged.so";
        WriteFile(path,
                  DamagedLibrary(ReadFile(std::string(PCB_PROGRAM_DIR) + "/Inkpage.so"), damage));
        Load(ArtworkEquipment, "RecVector");
        ASSERT_TRUE(ArtworkEquipment.IsLoaded());
        errors.shown.clear();
        ArtworkEquipment.DriverPath = path;
        ArtworkEquipment.LoadDriver();
        EXPECT_FALSE(ArtworkEquipment.IsLoaded());
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].text, "Cannot load DLL driver (Error code 8)");
        EXPECT_EQ(errors.shown[0].help, CannotLoadHelp);
    }
}

} // namespace
} // namespace pcb::test
