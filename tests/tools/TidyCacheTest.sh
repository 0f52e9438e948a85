#!/usr/bin/env bash
# The clang-tidy result cache of scripts/check-tidy (its path is the argument), on a small
# tree of its own: a finding planted in a header is reported by the next run although the
# sources that include it did not change, a cached finding still fails the run, a NOLINT
# comment and removing the finding clear it; the same when the tree is a unity build, whose
# batch of two sources is one unit that reports the header's finding once and a finding in
# either source as a finding of that source.
set -euo pipefail
check_tidy=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PCB_TIDY_CACHE=$work/cache PCB_JOBS=2
src=$work/src
mkdir -p "$src/board"
cat >"$src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(TidyCache LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(shapes STATIC board/Square.cpp board/Circle.cpp)
target_include_directories(shapes PRIVATE ${PROJECT_SOURCE_DIR})
set_property(TARGET shapes PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE
             "// NOLINTNEXTLINE(bugprone-suspicious-include)")
EOF
cat >"$src/.clang-tidy" <<'EOF'
Checks: '-*,bugprone-*'
WarningsAsErrors: '*'
HeaderFilterRegex: '/board/'
EOF
failures=0
# expect STATUS SUMMARY FINDINGS [FILE [BUILD]]: one run over BUILD (the tree's own by
# default) exits with STATUS, prints SUMMARY and the finding planted in FILE (the header by
# default) FINDINGS times (once per unit that reads it).
expect() {
  local status=0 found
  "$check_tidy" "${5:-$src/build}" >"$work/out" 2>&1 || status=$?
  found=$(grep -c "${4:-Shape.h}:.*\[bugprone-branch-clone" "$work/out" || true)
  if [ "$status" -ne "$1" ] || ! grep -q "$2" "$work/out" || [ "$found" -ne "$3" ]; then
    echo "expected status $1, \"$2\" and $3 findings, got status $status and $found findings:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}
pick='inline int Pick(bool a) {\n  if (a) {\n    return 1;\n  } else {\n    return 1;\n  }\n}\n'

# Unity build and the units of the tree, each of which reads the header.
for build in "OFF 2" "ON 1"; do
  read -r unity units <<<"$build"
  rm -rf "$PCB_TIDY_CACHE" "$src/build"
  clean='#pragma once
inline int Sides(bool round) { return round ? 0 : 4; }'
  echo "$clean" >"$src/board/Shape.h"
  square='#include "board/Shape.h"\nint SquareSides() { return Sides(false); }\n'
  printf "$square" >"$src/board/Square.cpp"
  printf '#include "board/Shape.h"\nint CircleSides() { return Sides(true); }\n' >"$src/board/Circle.cpp"
  cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_UNITY_BUILD=$unity >/dev/null

  expect 0 "$units units, $units analysed, 0 from the cache" 0
  expect 0 "$units units, 0 analysed, $units from the cache" 0
  printf "$pick" >>"$src/board/Shape.h"
  expect 1 "$units units, $units analysed, 0 from the cache" "$units"
  expect 1 "$units units, 0 analysed, $units from the cache" "$units"
  # A comment is no input of the compiler, yet it silences the finding.
  sed -i 's|  if (a) {|  if (a) {  // NOLINT(bugprone-branch-clone)|' "$src/board/Shape.h"
  expect 0 "$units units, $units analysed, 0 from the cache" 0
  echo "$clean" >"$src/board/Shape.h"
  expect 0 "$units units, 0 analysed, $units from the cache" 0
  # A source of a batch is checked as a source: its finding shows once, under its own name.
  printf "$square$pick" >"$src/board/Square.cpp"
  expect 1 "$units units, 1 analysed, $((units - 1)) from the cache" 1 Square.cpp
  printf "$square" >"$src/board/Square.cpp"
  expect 0 "$units units, 0 analysed, $units from the cache" 0
  # Another checkout of the same tree shares the results.
  rm -rf "$work/other"
  cp -r "$src" "$work/other"
  rm -rf "$work/other/build"
  cmake -S "$work/other" -B "$work/other/build" -G Ninja -DCMAKE_UNITY_BUILD=$unity >/dev/null
  expect 0 "$units units, 0 analysed, $units from the cache" 0 Shape.h "$work/other/build"
done
exit $((failures > 0))
