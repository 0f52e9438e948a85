// Builds Layout.Prm from the readable prompt list: one "number text" pair a line in UTF-8,
// '#' starting a comment line. Fails on a malformed line, a repeated number, a text longer
// than 255 bytes in the code page, or a body too large for its 16-bit offsets.
#include "board/base/CodePage.h"
#include "shell/panels/Help.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace pcb;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakePrompts prompts.txt Layout.Prm\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::map<unsigned, std::string> prompts;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // A file with CRLF line ends leaves the carriage return on the line. If it stayed, it
        // would become the last byte of the prompt, and a blank line would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        // At most five digits reach stoul, so it cannot overflow. No digits or more than five give
        // 0x10000, which the next test rejects together with numbers such as 70000.
        const unsigned number =
            digits && digits <= 5 ? std::stoul(line.substr(0, digits)) : 0x10000;
        // The length is tested before the index. "12" alone fails, while "12 " is accepted as an
        // empty prompt. One blank is dropped, so further blanks belong to the text.
        if (number > 0xFFFF || digits >= line.size() || line[digits] != ' ') {
            std::fprintf(stderr, "%s:%d: expected a number, a blank and the text\n", argv[1],
                         lineNo);
            return 1;
        }
        // The limit is checked after the conversion because the length byte written later counts
        // code page bytes, not UTF-8 bytes.
        std::string text = Utf8ToCp1250(line.substr(digits + 1));
        if (text.size() > 255) {
            std::fprintf(stderr, "%s:%d: the text is longer than 255 bytes\n", argv[1], lineNo);
            return 1;
        }
        if (!prompts.emplace(number, std::move(text)).second) {
            std::fprintf(stderr, "%s:%d: prompt %u is given twice\n", argv[1], lineNo, number);
            return 1;
        }
    }
    // The map is sorted, so its last key is the highest number. Prompts 0 and 3 give four entries:
    // an offset table of 8 bytes, the shared empty text at 8 and the first real text at 9.
    const std::size_t entries = prompts.empty() ? 0 : prompts.rbegin()->first + 1;
    std::vector<uint8_t> body(entries * 2);
    // Numbers without a prompt share one empty text.
    const std::size_t empty = body.size();
    body.push_back(0);
    std::vector<std::size_t> offsets(entries, empty);
    for (const auto& [number, text] : prompts) {
        offsets[number] = body.size();
        body.push_back(uint8_t(text.size()));
        body.insert(body.end(), text.begin(), text.end());
    }
    for (std::size_t k = 0; k < entries; ++k) {
        if (offsets[k] > 0xFFFF) {
            std::fprintf(stderr, "%s: the prompts do not fit 16-bit offsets\n", argv[1]);
            return 1;
        }
        // Offsets count from the start of the body, without the signature, and are stored low byte
        // first.
        body[2 * k] = uint8_t(offsets[k]);
        body[2 * k + 1] = uint8_t(offsets[k] >> 8);
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(PromptFileSignature.data(), std::streamsize(PromptFileSignature.size()));
    out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
    // Stream errors persist, so this one test also catches a failed open and failures of both
    // writes.
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
