#!/usr/bin/env bash
# The layers point down: platform/ < engine/ < game/, menu/; device libraries stay in platform/.
# Fails with the offending include lines.
set -uo pipefail
src=$2
cd "$src" || exit 1
failed=0

# check DESCRIPTION FOLDER... -- PATTERN: no include in those folders may match PATTERN.
check() {
  local what=$1 pattern=$2
  shift 2
  local hits
  hits=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.inc' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$@" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "$what:"
    echo "$hits"
    failed=1
  fi
}

devices='SDL|X11/|ft2build|freetype|fontconfig|hb\.h|hb-|harfbuzz|iconv\.h|libav|libsw|vorbis|mpg123|speech-dispatcher|espeak'

check "platform/ includes a layer above it" 'engine/|game/|menu/' platform
check "engine/ includes a layer above it" 'game/|menu/|tools/' engine
check "game/ or menu/ include a device library" "$devices" game menu
check "engine/ includes a device library" "$devices" engine
# The generators encode sounds and movies themselves; the rest of tools/ sees our own layer only.
check "tools/ (outside the generators) includes a device library" "$devices" \
  $(find tools -mindepth 1 -maxdepth 1 -type d ! -name gen)
check "tools/gen/ includes the window, font or text-conversion libraries" 'SDL|ft2build|freetype|fontconfig|hb\.h|hb-|harfbuzz|iconv\.h' tools/gen

[ "$failed" = 0 ] && echo "layers hold"
exit "$failed"
