# Sourced by the checks: pack_game BUILD SRC GAME packs SRC/msg and SRC/dat into the five
# archives of an install folder GAME (the picture, sound and system archives get the data
# folder's files, so every archive exists and opens).
pack_game() {
  local arc=$1/bin/kagero_arc src=$2 game=$3
  "$arc" create "$game/msg.arc" --text-crlf "$src/msg" >/dev/null
  "$arc" create "$game/dat.arc" --text-crlf "$src/dat" >/dev/null
  for n in gra snd; do "$arc" create "$game/$n.arc" "$src/dat" >/dev/null; done
  "$arc" create "$game/system.arc" --system "$src/dat" >/dev/null
}
