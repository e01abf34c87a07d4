#!/usr/bin/env bash
# Seeds for lint_fuzz: main.txt, NUL, b.txt, NUL, the variable table.
set -euo pipefail
out=$1
printf '[start]\r\n<Mov a,1><Jump b.txt,sub><If end,(a>3),|,a=1>\r\n[end]<Return>\0[sub]\r\n<Inc a><JumpR start>\0type,name,value,min,max\r\nINT,a,0,0,10\r\n' >"$out/basic"
printf '<ImageLoad 0,bg.png,0><TW x><Rnd a,1>[dup]\r\n[dup]\r\n<Jump nowhere>\0\0' >"$out/faults"
printf '<Win \x81\x3e,\x81\x2c>/* open\0<KW\0INT,b,\r\n' >"$out/open"
