#!/usr/bin/env bash
# Seeds for launch_settings_fuzz: a record of the right size and a few item lists.
set -euo pipefail
out=$1
head -c 304 /dev/zero >"$out/zero.dat"
printf 'debug-window=1,error-dialog=0,data-path=/games/kagero' >"$out/items.txt"
printf 'no-dialog=1,data-reset=1' >"$out/flags.txt"
