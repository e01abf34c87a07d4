#!/usr/bin/env bash
# The game and the install menu start without libav: it and the hundred-odd libraries it pulls
# in took some 40 ms at every start. The movie decoder loads it when it is first needed (the game
# ahead of its first movie, once its first frame is out; sample_play.sh plays the movies).
# Usage: startup_libraries.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
failed=0
for program in kagero_ex_app kagero_ex_menu; do
  linked=$(ldd "$build/bin/$program" 2>&1) || { echo "startup_libraries: ldd $program failed: $linked"; exit 1; }
  hits=$(grep -E 'lib(avformat|avcodec|avutil|swscale|swresample)\.so' <<<"$linked")
  if [ -n "$hits" ]; then
    echo "startup_libraries: $program loads libav at its start:"
    echo "$hits"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "startup_libraries: OK (no libav at start)"
exit "$failed"
