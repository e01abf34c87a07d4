#!/usr/bin/env bash
# Seeds for the script fuzz target: small scripts with every lexical element.
set -euo pipefail
out=$1
printf '[start]\r\n<BgInit>\r\n<ImageLoad 0,bg.png,0,0>\r\nHello // note\r\n<KW>\r\nx' >"$out/basic"
printf '<Mov a,5><If end,(a>3),|,a=1>[end]<JumpR end><Return><TW 10>.' >"$out/flow"
printf 'type,name,value,min,max\r\nINT,a,0,0,10\r\nSTR,s,x,,\r\n' >"$out/csv"
printf 'a/* c */b[l\x81]]\x83\x5c<Win \x81\x3e,\x81\x2c>x' >"$out/sjis"
