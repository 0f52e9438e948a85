#!/usr/bin/env bash
# The test command's per-file and benchmark stages (the paths of scripts/check-alone and
# scripts/check-benchmarks are the arguments), on small trees of their own: a source and a
# header that compile only after their batch's other source are refused and named, and so
# is nothing else; a file that compiled is known from the cache on the next run until a file
# it read changes; a benchmark program runs each family once at its smallest size, and one
# that reports an error or crashes fails the stage.
set -euo pipefail
check_alone=$1
check_benchmarks=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PCB_JOBS=2 PCB_ALONE_CACHE=$work/alone-cache
failures=0
fail() {
  echo "$1"
  cat "$work/out"
  failures=$((failures + 1))
}

src=$work/src
mkdir -p "$src/board"
cat >"$src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(Alone LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(shapes STATIC board/Square.cpp board/Circle.cpp)
target_include_directories(shapes PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(shapes PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 2)
EOF
cat >"$src/board/Square.cpp" <<'EOF'
#include <string>
#include <vector>
std::string SquareName() { return "square"; }
EOF
# Compiles in the batch after Square.cpp, not alone: neither includes <vector>.
cat >"$src/board/Shapes.h" <<'EOF'
#pragma once
inline int Sides(const std::vector<int>& v) { return int(v.size()); }
EOF
cat >"$src/board/Circle.cpp" <<'EOF'
#include "board/Shapes.h"
int CircleSides() { return Sides(std::vector<int>{}); }
EOF
cmake -S "$src" -B "$work/build" -G Ninja >/dev/null
cmake --build "$work/build" >/dev/null
if "$check_alone" "$work/build" >"$work/out" 2>&1; then
  fail "expected check-alone to refuse Circle.cpp and Shapes.h, got:"
elif ! grep -q "board/Circle.cpp does not compile alone" "$work/out" ||
  ! grep -q "board/Shapes.h does not compile alone" "$work/out" ||
  grep -q "board/Square.cpp does not" "$work/out"; then
  fail "expected Circle.cpp and Shapes.h named, and Square.cpp not, got:"
fi
sed -i '1i #include <vector>' "$src/board/Shapes.h"
if ! "$check_alone" "$work/build" >"$work/out" 2>&1 ||
  ! grep -q "3 of 3 files compile alone, 1 of them known from the cache" "$work/out"; then
  fail "expected check-alone to pass once Shapes.h includes <vector>, Square.cpp cached, got:"
fi
if ! "$check_alone" "$work/build" >"$work/out" 2>&1 ||
  ! grep -q "3 of 3 files compile alone, 3 of them known from the cache" "$work/out"; then
  fail "expected the unchanged files known from the cache, got:"
fi
# The header alone changes: the files that read it are compiled again, and fail again.
sed -i '1d' "$src/board/Shapes.h"
if "$check_alone" "$work/build" >"$work/out" 2>&1 ||
  ! grep -q "board/Circle.cpp does not compile alone" "$work/out" ||
  ! grep -q "1 of 3 files compile alone, 1 of them known from the cache" "$work/out"; then
  fail "expected Circle.cpp and Shapes.h compiled again and refused, Square.cpp cached, got:"
fi

# A benchmark program of the test platform: it lists two sizes of one family and one
# benchmark of another, records the filter it is given and reports BENCH_RESULT.
mkdir -p "$work/bench/bench"
cat >"$work/bench/bench/bench_Fake" <<'EOF'
#!/usr/bin/env bash
for a in "$@"; do
  case $a in
  --benchmark_list_tests) printf '%s\n' BM_Grow/64 BM_Grow/8 BM_Load/Text_100 && exit 0 ;;
  --benchmark_filter=*) echo "${a#*=}" >"$BENCH_LOG" ;;
  --benchmark_out=*) out=${a#*=} ;;
  esac
done
case $BENCH_RESULT in
crash) kill -SEGV $$ ;;
error) echo '{"benchmarks": [{"name": "BM_Grow/8", "error_occurred": true,
  "error_message": "no board"}, {"name": "BM_Load/Text_100"}]}' >"$out" ;;
*) echo '{"benchmarks": [{"name": "BM_Grow/8"}, {"name": "BM_Load/Text_100"}]}' >"$out" ;;
esac
EOF
chmod +x "$work/bench/bench/bench_Fake"
export BENCH_LOG=$work/filter
for result in ran error crash; do
  if BENCH_RESULT=$result "$check_benchmarks" "$work/bench" >"$work/out" 2>&1; then
    [ "$result" = ran ] || fail "expected the benchmark stage to fail when it ${result}s, got:"
  else
    [ "$result" != ran ] || fail "expected the benchmark stage to pass, got:"
  fi
done
if [ "$(cat "$BENCH_LOG")" != '^(BM_Grow/8|BM_Load/Text_100)$' ]; then
  fail "expected each family at its smallest size, the filter was $(cat "$BENCH_LOG"):"
fi
exit $((failures > 0))
