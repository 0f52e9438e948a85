#!/usr/bin/env bash
# scripts/deps (its path is the argument) on a machine of fakes: the package query, the
# locale list, the user's id, apt-get, localedef and sudo are scripts that log their calls.
# Without root and without sudo it says what to run as root and fails before running
# anything; through sudo or as root it installs what is missing.
set -euo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "$1"
  sed 's/^/  | /' "$work/out"
  failures=$((failures + 1))
}

# fake NAME BODY: a command of the fake machine.
fake() {
  printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}
# machine UID MISSING_PACKAGE LOCALE(yes|no) SUDO(yes|no): a fresh fake machine.
machine() {
  rm -rf "$work/bin" "$work/log"
  mkdir -p "$work/bin"
  for tool in env grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
  fake id "echo $1"
  fake dpkg-query "[ \"\$3\" = \"$2\" ] && echo 'deinstall ok config-files' || echo 'install ok installed'"
  if [ "$3" = yes ]; then fake locale 'printf "C\nde_DE.utf8\n"'; else fake locale 'echo C'; fi
  fake apt-get "echo \"apt-get \$*\" >>'$work/log'"
  fake localedef "echo \"localedef \$*\" >>'$work/log'"
  [ "$4" = no ] || fake sudo "echo \"sudo \$1\" >>'$work/log'; exec \"\$@\""
}
run() {
  status=0
  PATH="$work/bin" "$BASH" "$deps" >"$work/out" 2>&1 || status=$?
}

machine 1000 gerbv no no
run
((status != 0)) || fail "without root and sudo: it succeeded"
grep -q "sudo is not installed" "$work/out" || fail "without root and sudo: no reason given"
grep -q "^  apt-get install -y --no-install-recommends gerbv$" "$work/out" ||
  fail "without root and sudo: no install command to run as root"
grep -q "^  localedef -i de_DE -f UTF-8 de_DE.UTF-8$" "$work/out" ||
  fail "without root and sudo: no locale command to run as root"
[ ! -e "$work/log" ] || fail "without root and sudo: it ran $(cat "$work/log")"

machine 1000 gerbv yes yes
run
((status == 0)) || fail "through sudo: it failed"
grep -q "^apt-get install .*gerbv$" "$work/log" 2>/dev/null || fail "through sudo: nothing installed"
[ "$(grep -c '^sudo ' "$work/log")" = 2 ] || fail "through sudo: not both apt-get runs by sudo"
grep -q localedef "$work/log" && fail "through sudo: the locale was there"

machine 0 none no no
run
((status == 0)) || fail "as root: it failed"
[ "$(cat "$work/log" 2>/dev/null)" = "localedef -i de_DE -f UTF-8 de_DE.UTF-8" ] ||
  fail "as root: not just the locale made"

machine 1000 none yes no
run
((status == 0)) || fail "with nothing missing: it failed without root"
[ ! -e "$work/log" ] || fail "with nothing missing: it ran $(cat "$work/log")"

((failures == 0)) || exit 1
echo "scripts/deps: all cases as expected"
