#!/usr/bin/env bash
# The menu started from the disc copies itself into a private temporary folder, starts the copy
# and ends; the copy shows its first page and removes its folder when it ends. Run on SDL's
# dummy video driver (no display needed); skips (77) when not even that can open a window.
set -euo pipefail
build=$1
src=$2
menu=$build/bin/kagero_ex_menu
[[ -x $menu ]] || { echo "kagero_ex_menu is not built"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$src/tests/checks/lib/fresh_sample.sh"
fresh_sample "$build" "$src" disc "$work/disc"
export XDG_DATA_HOME=$work/data XDG_DESKTOP_DIR=$work/desktop KAGERO_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp SDL_VIDEODRIVER=dummy
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$menu" "$work/disc" --frames 20 --trace "$work/trace.txt" >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
for ((i = 0; i < 300; i++)); do grep -q " exit " "$work/trace.txt.copy" 2>/dev/null && break; sleep 0.1; done
if grep -q "no window" "$work/out.txt" "$work/trace.txt.copy" 2>/dev/null; then echo "no window here; skipped"; exit 77; fi
fail=0
copy=$(sed -n 's/^0 temp-copy //p' "$work/trace.txt.copy")
[[ $copy == "$TMPDIR"/kagero_ex_menu-* ]] || { echo "the copy did not run from a temporary folder: $(cat "$work/trace.txt.copy")"; fail=1; }
grep -q "page not-installed" "$work/trace.txt.copy" || { echo "the copy showed no page"; fail=1; }
grep -q "^20 exit 0$" "$work/trace.txt.copy" || { echo "the copy did not end cleanly"; fail=1; }
[[ -z $(ls -A "$TMPDIR") ]] || { echo "left in the temporary folder: $(ls -A "$TMPDIR")"; fail=1; }
exit $fail
