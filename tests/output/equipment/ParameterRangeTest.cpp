// A configuration's parameter values pass through the program's own reader: a value one past
// what a parameter offers, of any kind and either plug-in, is refused with the reader's
// message and line and never reaches the driver; the values at the ends of a range are taken.
#include "tests/support/output/EquipmentTestSupport.h"

#include <sstream>

namespace pcb::test {
namespace {

class ParameterRangeTest : public EquipmentTest {
protected:
    // The configuration the program writes for the driver, with parameter Index set to
    // Value; Line is the line of the values.
    std::string WithValue(TDriverEquipment& eq, int index, int32_t value, int& line) {
        eq.ConfigDocument.Name = dir / "written.Cfg";
        bool ok = false;
        eq.ConfigDocument.Write(ok);
        EXPECT_TRUE(ok);
        std::istringstream in(ReadFile(dir / "written.Cfg"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        // The values are the last line of the Setup section, which ends at the first ")".
        const auto closes = [](const std::string& l) {
            std::istringstream words(l);
            std::string word;
            return words >> word && word == ")";
        };
        const std::size_t close =
            std::size_t(std::find_if(lines.begin(), lines.end(), closes) - lines.begin());
        EXPECT_GT(close, 1u);
        EXPECT_LT(close, lines.size());
        std::istringstream values(lines[close - 1]);
        std::vector<std::string> tokens;
        for (std::string t; values >> t;)
            tokens.push_back(t);
        EXPECT_EQ(int32_t(tokens.size()), +eq.Descr.ParamCount);
        tokens.at(std::size_t(index)) = std::to_string(value);
        std::string changed;
        for (const std::string& t : tokens)
            changed += t + " ";
        lines[close - 1] = changed + "\r";
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        line = int(close);
        return text;
    }

    TempDir dir;
};

TEST_F(ParameterRangeTest, EachKindOnePastItsRangeIsRefusedWithItsLine) {
    struct Case {
        const char* driver;
        bool drill;
        int index;
        std::vector<int32_t> refused, taken;
    };
    const Case cases[] = {
        // The layer colours offer ten alternatives.
        {"Inkpage", false, 10, {10, 200, -1}, {0, 9}},
        {"Inkpage", false, 24, {-1, 101}, {0, 100}},          // Color Saturation (%)
        {"Inkpage", false, 28, {-2001, 2001}, {-2000, 2000}}, // Hole Diameter (um)
        {"Holetape", true, 0, {3, -1}, {0, 2}},               // Holetape Format
        {"Holetape", true, 1, {0, 9}, {1, 8}},                // Number of Digits
        {"Holetape", true, 7, {2}, {1}},                      // Even Parity
        {"Holetape", true, 8, {-1, 1001}, {0, 1000}},         // Blank Tape Length
    };
    for (const Case& c : cases) {
        TDriverEquipment& eq = c.drill ? static_cast<TDriverEquipment&>(DrillEquipment)
                                       : static_cast<TDriverEquipment&>(ArtworkEquipment);
        // A hold of our own shows the driver's values while the equipment has none.
        TLibraryHandle own = nullptr;
        ASSERT_EQ(LoadLibraryFile(ProgramPlugin(c.driver), own), LibraryLoaded);
        const auto param = reinterpret_cast<TGetParamPtr>(LibrarySymbol(own, "GetParamPtr"));
        const auto index = uint8_t(c.index);
        for (int32_t value : c.refused) {
            SCOPED_TRACE(std::string(c.driver) + " parameter " + std::to_string(c.index) + " = " +
                         std::to_string(value));
            eq.LoadNamedDriver(c.driver);
            ASSERT_TRUE(eq.IsLoaded());
            const int32_t before = param(index)->Value;
            int line = 0;
            WriteFile(dir / "bad.Cfg", WithValue(eq, c.index, value, line));
            errors.shown.clear();
            bool ok = true, isNew = false;
            eq.ConfigDocument.ReadNamed(dir / "bad.Cfg", ok, isNew);
            EXPECT_FALSE(ok);
            ASSERT_EQ(errors.shown.size(), 1u);
            EXPECT_EQ(errors.shown[0].text, "File " + (dir / "bad.Cfg") + ",\r\n Line " +
                                                std::to_string(line) + ": Value out of range");
            EXPECT_EQ(errors.shown[0].help, 665);
            EXPECT_EQ(+param(index)->Value, before);
            EXPECT_FALSE(eq.IsLoaded());
        }
        for (int32_t value : c.taken) {
            SCOPED_TRACE(std::string(c.driver) + " parameter " + std::to_string(c.index) + " = " +
                         std::to_string(value));
            eq.LoadNamedDriver(c.driver);
            int line = 0;
            WriteFile(dir / "good.Cfg", WithValue(eq, c.index, value, line));
            errors.shown.clear();
            bool ok = false, isNew = false;
            eq.ConfigDocument.ReadNamed(dir / "good.Cfg", ok, isNew);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(errors.shown.empty());
            EXPECT_EQ(+param(index)->Value, value);
        }
        ResetAllModules();
        FreeLibraryFile(own);
    }
}

} // namespace
} // namespace pcb::test
