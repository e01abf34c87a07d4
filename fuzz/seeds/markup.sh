#!/usr/bin/env bash
# Seeds for markup_fuzz: four settings bytes, then pieces separated by zero bytes, each led by a
# byte choosing how it is added (0 speaker line or text, 1 ruby, 2 icon, 3 text at a new size).
set -euo pipefail
out=$1
sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
i=0
for settings in '\x16\x19\x00\x08' '\x0c\x05\x81\x09' '\x16\x19\x02\x00'; do
  { printf "$settings\x00"; sj '【陽子】'; printf '\r\n'; sj 'こんにちは、「見本譚」の頁です。'; } >"$out/seed$i"
  i=$((i + 1))
  { printf "$settings\x03"; sj 'あいうえおかきくけこさしすせそたちつてとなにぬねのはひ。'; printf '\r\n\x00\x01';
    sj '漢字かんじ'; printf '\x00\x02ab\x00\x00'; sj '【名前だけ'; } >"$out/seed$i"
  i=$((i + 1))
done
printf '\x16\x19\x00\x08\x00\x81\x79\x82' >"$out/seed_bad_lead"
