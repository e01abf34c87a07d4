#!/usr/bin/env bash
# Seeds for the input script parser: a few valid scripts of every event.
set -euo pipefail
out=$1
printf '# title\n0 mouse 100 200\n5 key down Enter\n6 key up Enter\n' >"$out/keys.txt"
printf '10 click left 400 300\n11 rclick 5 5\n12 press middle -1 -2\n13 release middle 3 4\n' >"$out/mouse.txt"
printf '12 wheel up\n12 wheel down 3\n1500ms key down F12\n20 quit\n21 terminate\n22 activate\n' >"$out/misc.txt"
