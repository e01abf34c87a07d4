#!/usr/bin/env bash
# Seeds for scene_fuzz: short scripts of image commands on the pictures the target makes.
set -euo pipefail
out=$1
sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
printf '<ImageLoad 0,bg.bmp,0,0>\r\n<ImageLoad 1,chara.png,5,5>\r\n<ImageLoadEye 1,eye.dat,3,4>\r\n<ImagePos 1,-20,9>\r\n' >"$out/place"
{ printf '<ImageLoad who,face.png,60,40><Image 4,yuki,'; sj '右'; printf '><ImageReverse 4,ON><ImageParts 4,face.png,1,2>\r\n'; } >"$out/parts"
printf '<ImageLoad 2,chara.png,0,0><ImageRGBA 2,255,0,0,128><ImageMove 2,3,40,20,ON,+><ImageFade 2,2,OFF,ON><ImageMono 2,ON><ImagePry 2,1>' >"$out/effects"
printf '<ImageLoad 3,bg.bmp,0,0><ImageShake 3,4,2,2,ON><ImageVisible 3,OFF><ImageInit 3><ImageCreate 5><ZoomCreate 1>' >"$out/shake"
printf '<ImageLoad 1,bg.bmp,0,0><ImageRate 1,50,150><ImageNegaposi 1,ON><ZoomCreate 1><ZoomSrc 1,0,0,32,24><ZoomDst 1,0,0,64,48><ZoomVisible 1,ON><ZoomMove 1,3,10,10,40,30><ZoomFade 1,2,ON><ImageMoveRate 1,3,10,20><ImagePartsDel 1><ZoomInit 1>' >"$out/zoom"
