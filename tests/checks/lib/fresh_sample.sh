# fresh_sample BUILD SRC game|disc DEST: rebuilds the sample game from the current sources under
# the lock the other sample checks take, then copies what the build made into DEST — the game's
# archives and movies (a player's sys/ and save/ from `make run` stay behind), or the install disc.
# With STAGE, the same build's data folder too (msg, gra, snd, dat, system, links followed), the
# plain files the archives were made of, for runs with --data-dir.
fresh_sample() {  # fresh_sample BUILD SRC game|disc DEST [STAGE]
  local build=$1 src=$2 what=$3 dest=$4 stage=${5:-}
  mkdir -p "$build"
  (
    exec 9>"$build/.sample.lock"
    flock 9
    export KAGERO_SAMPLE_LOCKED=1
    bash "$src/tools/make_sample.sh" "$build" >/dev/null
    if [[ $what == disc ]]; then
      cp -r "$build/sample-disc" "$dest"
    else
      mkdir -p "$dest"
      cp "$build/sample-game"/*.arc "$dest/"
      cp -r "$build/sample-game/movie" "$dest/"
    fi
    if [[ -n $stage ]]; then
      mkdir -p "$stage"
      for folder in msg gra snd dat system; do cp -rL "$build/sample-stage/$folder" "$stage/"; done
    fi
  )
}
