#!/usr/bin/env bash
# The include layering check (its path is the first argument), on small trees of its own:
# each case is one file with one include, which the check must pass or refuse. Then its
# comparison of the table with the build's link list and the README (the other two
# arguments), each with one disagreement planted.
set -euo pipefail
check_layering=$1
links=$2
readme=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# verdict FILE LINE: pass or fail, the check's verdict on a tree holding only FILE with LINE.
verdict() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/$(dirname "$1")"
  cp "$check_layering" "$work/tree/scripts/check-layering"
  echo "$2" >"$work/tree/$1"
  if "$work/tree/scripts/check-layering" >"$work/out" 2>&1; then echo pass; else echo fail; fi
}
while IFS='|' read -r expected file line; do
  got=$(verdict "$file" "$line")
  if [ "$got" != "$expected" ]; then
    echo "expected $expected for $file with $line, got $got:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done <<'CASES'
pass|editing/select/Select.cpp|#include "board/store/Elems.h"
pass|editing/select/Select.cpp|#include "editing/editor/ElemEdit.h"
fail|editing/editor/ElemEdit.cpp|#include "editing/select/Select.h"
fail|editing/tools/Tools.cpp|#include "editing/select/Select.h"
fail|editing/Loose.cpp|#include "board/store/Elems.h"
fail|editing/editor/ElemEdit.cpp|#include "editing/dimensions/DimMenu.h"
fail|editing/dimensions/DimMenu.cpp|#include "editing/files/PCBFiles.h"
fail|editing/files/PCBFiles.cpp|#include "editing/library/LibMenu.h"
fail|editing/library/LibMenu.cpp|#include "editing/component/Editors.h"
fail|editing/component/Editors.cpp|#include "editing/place/Place.h"
fail|editing/place/Place.cpp|#include "editing/select/Select.h"
fail|editing/select/Select.cpp|#include "editing/options/Options.h"
fail|editing/tools/Tools.cpp|#include "editing/options/Options.h"
fail|editing/options/Options.cpp|#include "app/MainMenu.h"
fail|editing/editor/ElemEdit.cpp|#include "editing/place/Place.h"
fail|editing/library/LibCorePick.cpp|#include "editing/place/Place.h"
fail|editing/dimensions/DimMenu.h|#include "editing/component/Editors.h"
fail|editing/files/PCBFiles.h|#include "editing/component/Editors.h"
pass|editing/files/PCBFiles.h|#include "editing/editor/BoardEditor.h"
pass|editing/library/LibMenu.cpp|#include "editing/files/PCBFiles.h"
pass|editing/library/LibMenu.cpp|#include "editing/dimensions/DimMenu.h"
pass|editing/component/Editors.cpp|#include "editing/library/LibCorePick.h"
pass|editing/place/Place.cpp|#include "editing/component/Editors.h"
pass|editing/tools/Tools.cpp|#include "editing/place/Place.h"
pass|editing/options/Options.cpp|#include "editing/tools/Tools.h"
pass|routing/checks/EditorNetlist.h|#include "editing/editor/BoardEditor.h"
fail|routing/autorouter/Routing.cpp|#include "editing/component/Editors.h"
fail|routing/pour/Pouring.cpp|#include "editing/place/Place.h"
pass|output/scene/PovRay.cpp|#include "editing/editor/ElemEdit.h"
fail|output/scene/PovRay.cpp|#include "editing/component/Editors.h"
pass|routing/router/Router.cpp|#include "routing/grid/Lee.h"
fail|routing/grid/Lee.cpp|#include "routing/router/Router.h"
fail|routing/checks/Isolate.cpp|#include "routing/router/Router.h"
pass|output/jobs/DrawPCB.cpp|#include "output/equipment/AWDriver.h"
fail|output/equipment/AWDriver.cpp|#include "output/jobs/DrawPCB.h"
fail|output/print/PrintPCB.cpp|#include "output/jobs/DrawPCB.h"
fail|output/jobs/DrawPCB.cpp|#include "routing/grid/Lee.h"
fail|output/scene/PovRay.cpp|#include "routing/autorouter/Routing.h"
fail|output/equipment/AWDriver.cpp|#include "editing/editor/ElemEdit.h"
fail|routing/grid/Lee.cpp|#include "shell/view/BoardView.h"
fail|shell/keys/Keyboard.cpp|#include "board/store/Elems.h"
pass|shell/draw/Painter.cpp|#include "board/store/Elems.h"
pass|board/store/Elems.cpp|#include "board/base/IntMath.h"
pass|board/store/Elems.cpp|#include "Elems.h"
fail|board/store/Elems.h|#include "shell/keys/Keyboard.h"
fail|board/base/IntMath.h|#include "board/store/Elems.h"
fail|shell/keys/Keyboard.cpp|#include "shell/view/BoardView.h"
fail|editing/select/Select.cpp|#include "routing/autorouter/Routing.h"
pass|output/jobs/DrawPCB.cpp|#include "drivers/DrvTypes.h"
fail|output/jobs/DrawPCB.cpp|#include "drivers/Holetape.h"
pass|platform/qt/QtApplication.cpp|#include <QWidget>
fail|platform/Window.cpp|#include <QWidget>
fail|editing/select/Select.cpp|#include <QString>
fail|platform/Window.cpp|#include "platform/qt/QtApplication.h"
pass|app/qt/QtProgram.cpp|#include "platform/qt/QtApplication.h"
fail|app/Program.cpp|#include "platform/qt/QtApplication.h"
pass|app/qt/QtProgram.h|#include "app/Program.h"
fail|app/Layout.cpp|#include "app/qt/QtProgram.h"
CASES
# A table that lets two rooms include each other is refused before any file is read.
rm -rf "$work/tree"
mkdir -p "$work/tree/scripts"
sed 's|^\(  \[editing/editor\]="$below_editing\)"$|\1 editing/place"|' "$check_layering" \
  >"$work/tree/scripts/check-layering"
chmod +x "$work/tree/scripts/check-layering"
if "$work/tree/scripts/check-layering" >"$work/out" 2>&1 || ! grep -q "one another" "$work/out"; then
  echo "expected the table with editing/editor above editing/place refused, got:"
  cat "$work/out"
  failures=$((failures + 1))
fi
# compare TABLE-SED LINKS-SED README-SED MESSAGE: the comparison on the table, the links and
# the README, each edited by its sed script, must pass when MESSAGE is empty, else fail
# with MESSAGE.
compare() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  sed "$1" "$check_layering" >"$work/tree/scripts/check-layering"
  chmod +x "$work/tree/scripts/check-layering"
  sed "$2" "$links" >"$work/links.txt"
  sed "$3" "$readme" >"$work/tree/README.md"
  local status=0
  "$work/tree/scripts/check-layering" --links "$work/links.txt" >"$work/out" 2>&1 || status=$?
  if [ -z "$4" ] && ((status != 0)); then
    echo "expected the table, the links and the README to agree, got:"
  elif [ -n "$4" ] && { ((status == 0)) || ! grep -qF "$4" "$work/out"; }; then
    echo "expected the comparison to fail with \"$4\", got:"
  else
    return 0
  fi
  cat "$work/out"
  failures=$((failures + 1))
}
compare '' '' '' ''
# output/ may include routing/, which no output library links.
compare 's|^\(below_output="board shell\)|\1 routing|' '' '' \
  "output/jobs may include routing/grid, whose library it does not link"
# An output library links routing, which its files may not include.
compare '' 's/^\(pcb_output_jobs|[^|]*|.*\)$/\1;pcb_routing_grid/' '' \
  "output/jobs links the library of routing/grid, which it may not include"
compare '' '' '/^| `output\/print\/` |/d' "the README's layout table has no row of output/print/"
exit $((failures > 0))
