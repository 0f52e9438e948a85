// The text viewer: a file of 29,999 lines of 60 characters read into its window.
#include "shell/app/TextView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace pcb {
namespace {

// Writes a temporary file once, then times opening a text window, reading the file into it and
// closing it, and removes the file at the end.
void BM_ReadTextWindow_29999Lines(benchmark::State& state) {
    const std::string name = "/tmp/bench_textview_" + std::to_string(getpid()) + ".txt";
    {
        // The enclosing block closes the stream, so the file is complete on disk before the first
        // read.
        std::ofstream out(name, std::ios::binary);
        const std::string body(52, 'x');
        // The number has one to three digits, so lines are 59 to 61 characters long before the
        // line end.
        for (int i = 1; i <= MaxTextFileLines; ++i)
            out << "line " << i % 1000 << ' ' << body << "\r\n";
    }
    for (auto _ : state) {
        TLiteralTextWindow window("Text File: bench", ViewTextHelp);
        std::string error;
        benchmark::DoNotOptimize(ReadTextWindow(window, name, error));
        window.Done();
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_ReadTextWindow_29999Lines)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
