/*
 * Copies board files token by token between the text and binary forms and compares the output byte
 * for byte with stored fixtures. Each text fixture has a binary twin of the same name, and the
 * test runs all four pairings of reader and writer over them through Convert, which returns the
 * bytes of the file it wrote.
 */
#include "board/fileio/IOFormat.h"

#include "tests/board/fileio/SignatureSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/TokenCopy.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::Sig;
using test::TempDir;

std::string Convert(const std::string& from, bool fromBinary, bool toBinary, const TempDir& dir) {
    std::unique_ptr<TTokenReader> r;
    if (fromBinary)
        r = std::make_unique<TBinTokenReader>(from, 64, Sig);
    else
        r = std::make_unique<TTokenReader>(from, 64, "");
    std::unique_ptr<TTokenWriter> w;
    std::string to = dir / (toBinary ? "out.bin" : "out.txt");
    if (toBinary)
        w = std::make_unique<TBinTokenWriter>(to, 64, Sig);
    else
        w = std::make_unique<TTokenWriter>(to, 64);
    EXPECT_TRUE(r->Open()) << from;
    EXPECT_TRUE(w->Open());
    EXPECT_TRUE(test::CopyTokens(*r, *w)) << from << " writer error " << w->Error();
    // The result is read back from disk below, so the writer must be closed first.
    EXPECT_TRUE(w->Close());
    EXPECT_TRUE(r->Close());
    return ReadFile(to);
}

TEST(TokenRoundTrip, TextToBinaryToTextIsByteIdentical) {
    int files = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(PCB_TEST_DATA_DIR "/fixtures/tokens")) {
        if (e.path().extension() != ".txt") continue;
        ++files;
        std::string txt = e.path().string();
        std::string bin = std::filesystem::path(txt).replace_extension(".bin").string();
        TempDir dir;
        EXPECT_EQ(Convert(txt, false, true, dir), ReadFile(bin)) << txt;
        EXPECT_EQ(Convert(bin, true, false, dir), ReadFile(txt)) << bin;
        EXPECT_EQ(Convert(txt, false, false, dir), ReadFile(txt)) << txt;
        EXPECT_EQ(Convert(bin, true, true, dir), ReadFile(bin)) << bin;

        // Line feeds alone end lines as well.
        std::string lf = ReadFile(txt);
        // Without its carriage returns the text must still give the same binary file.
        std::erase(lf, '\r');
        test::WriteFile(dir / "lf.txt", lf);
        EXPECT_EQ(Convert(dir / "lf.txt", false, true, dir), ReadFile(bin)) << txt;
    }
    // A folder without text fixtures would pass the loop with nothing compared.
    EXPECT_GE(files, 3);
}

} // namespace
} // namespace pcb
