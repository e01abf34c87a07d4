#!/usr/bin/env bash
# Seeds for text_fuzz: settings bytes followed by Shift-JIS text, made with iconv.
set -euo pipefail
out=$1
i=0
for settings in '\x00\x02\x18\x18\x04\x04\x00\x00' '\x02\x04\x14\x14\x00\x00\x01\x01' \
                '\x04\x03\x20\x20\xfc\x02\xa0\x02' '\x01\x00\x10\x0d\x10\x10\x00\x02'; do
  for text in '陽炎の頁、■Ａ' 'Ag|,. ｱｲｳ' '「見本譚」ー｜'; do
    { printf "$settings"; printf '%s' "$text" | iconv -f UTF-8 -t CP932; } >"$out/seed$i"
    i=$((i + 1))
  done
done
printf '\x00\x02\x18\x18\x04\x04\x00\x00\x85\x40\x82' >"$out/seed_bad_pairs"
