#include "board/fileio/Parser.h"

#include "board/base/ModuleReset.h"
#include "tests/support/output/EquipmentTestSupport.h"

#include <memory>

namespace pcb::test {
namespace {

class ReadParametersTest : public EquipmentTest {
protected:
    ReadParametersTest() {
        Load(eq, "RecVector");
        log.Take();
    }
    ~ReadParametersTest() override { ResetAllModules(); }
    // Reads the parameters from Text as the Setup section's last line.
    void Read(const std::string& text) {
        WriteFile(dir / "p.Cfg", text);
        reader = std::make_unique<TTokenReader>(dir / "p.Cfg", 64, "");
        ASSERT_TRUE(reader->Open());
        ParserState.Reset();
        CurrentReader = reader.get();
        eq.ReadParameters();
    }

    TArtworkEquipment& eq = ArtworkEquipment;
    TDriverLog log{PluginPath("RecVector")};
    TempDir dir;
    std::unique_ptr<TTokenReader> reader;
};

TEST_F(ReadParametersTest, EachValueWithinItsParametersRange) {
    Read("2 100\n");
    EXPECT_FALSE(ParseFailed);
    // The values reach the driver only once the whole file was read.
    EXPECT_EQ(log.Take(), "");
    eq.ApplyPendingConfig();
    EXPECT_EQ(log.Take(), "SetParamValue 0 2\nSetParamValue 1 100\n");
    struct Case {
        const char* text;
        const char* waiting;
    };
    // A choice takes the indexes of its alternatives (Mode has three), an integer its own
    // range; what was read before the error waits.
    const Case refused[] = {
        {"256 5\n", ""}, {"-1 5\n", ""},   {"255 5\n", ""},
        {"3 5\n", ""},   {"2 0\n", "0 2"}, {"2 101\n", "0 2"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        errors.shown.clear();
        AWDriver.ConfigRead = {};
        Read(c.text);
        EXPECT_TRUE(ParseFailed);
        EXPECT_EQ(log.Take(), "");
        std::string pending;
        for (const auto& [index, value] : AWDriver.ConfigRead.Params)
            pending += std::to_string(index) + " " + std::to_string(value);
        EXPECT_EQ(pending, c.waiting);
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_NE(errors.shown[0].text.find("Value out of range"), std::string::npos);
    }
}

TEST_F(ReadParametersTest, NothingIsReadWithoutADriver) {
    eq.UnloadDriver();
    Read("1 2\n");
    EXPECT_EQ(CurrentReader->NextToken(), tkInteger); // still the first value
    EXPECT_EQ(CurrentReader->Value(), 1);
}

} // namespace
} // namespace pcb::test
