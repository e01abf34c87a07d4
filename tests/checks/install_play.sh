#!/usr/bin/env bash
# The sample disc installed, played and removed as a player would, headless:
#   - `kagero_ex_menu DISC --install --full --yes` into a temporary base folder makes the install
#     folder, the registry values and the shortcuts;
#   - the game plays from there without --install-dir, started directly and through
#     `--play` (the registry road), reaching its title and ending cleanly;
#   - `--uninstall --yes` leaves the base folder, the desktop and the start menu as they were, and
#     no registry key.
set -euo pipefail
build=$1
src=$2
menu=$build/bin/kagero_ex_menu
[[ -x $menu && -x $build/bin/kagero_ex_app ]] || { echo "kagero_ex_menu or kagero_ex_app is not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$src/tests/checks/lib/fresh_sample.sh"
fresh_sample "$build" "$src" disc "$work/disc"

# Every per-user place of ours, inside the work folder.
export XDG_DATA_HOME=$work/data XDG_DESKTOP_DIR=$work/desktop KAGERO_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_DESKTOP_DIR" "$work/games" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
title="見本譚 ～遠景の頁～　体験版"
folder=$work/games/ツキクサ/$title

fail=0
problem() { echo "$*"; fail=1; }

"$menu" "$work/disc" --install --full --target "$work/games" --yes --trace "$work/install.txt" >"$work/install.out" 2>&1 ||
  { cat "$work/install.out"; problem "the installation failed"; }
for f in msg.arc gra.arc snd.arc dat.arc system.arc kagero_ex_app kagero_ex_menu movie/op.mpg readme.txt; do
  cmp -s "$work/disc/$f" "$folder/$f" || problem "$f was not installed as it is on the disc"
done
grep -q "^0 registry written $folder/\$" "$work/install.txt" || problem "no registry line in the install trace"
grep -q '"INSTALL_PATH"=' "$KAGERO_CONFIG_HOME/kagero_ex/registry.ini" || problem "INSTALL_PATH is not in the registry store"
[[ -f $XDG_DESKTOP_DIR/$title.desktop ]] || problem "no desktop shortcut"
[[ -f $XDG_DATA_HOME/applications/ツキクサ/$title/$title.desktop ]] || problem "no start-menu shortcut"
grep -q "^0 setup started $work/disc/setup/setup\$" "$work/install.txt" || problem "the disc's setup program was not started"

# The registry road: no --install-dir.
(cd / && "$folder/kagero_ex_app" --headless --frames 40 --trace "$work/play.txt") >"$work/play.out" 2>&1 ||
  { cat "$work/play.out"; problem "the installed game did not run"; }
grep -q "task-start CTitle" "$work/play.txt" || problem "the installed game did not reach its title"
grep -q "^40 exit 0\$" "$work/play.txt" || problem "the installed game did not end after 40 frames"
if grep -q "message-box\|error-log" "$work/play.txt"; then problem "the installed game reported: $(grep 'message-box\|error-log' "$work/play.txt")"; fi
[[ -f $folder/sys/option.dat ]] || problem "the game did not write sys/option.dat in its install folder"

# Through the menu: it lets its guard go, starts the game and ends; the game runs on its own.
"$menu" "$work/disc" --play --trace "$work/menu-play.txt" -- --headless --frames 20 --trace "$work/play2.txt" ||
  problem "--play failed"
for ((i = 0; i < 300; i++)); do grep -q "exit" "$work/play2.txt" 2>/dev/null && break; sleep 0.1; done
grep -q "^20 exit 0\$" "$work/play2.txt" || problem "the game started by --play did not run: $(cat "$work/play2.txt" 2>/dev/null)"

"$menu" "$work/disc" --uninstall --yes --trace "$work/uninstall.txt" >"$work/uninstall.out" 2>&1 ||
  { cat "$work/uninstall.out"; problem "the uninstallation failed"; }
[[ -z $(ls -A "$work/games") ]] || problem "left in the base folder: $(cd "$work/games" && find . | tr '\n' ' ')"
[[ -z $(ls -A "$XDG_DESKTOP_DIR") ]] || problem "left on the desktop: $(ls -A "$XDG_DESKTOP_DIR")"
[[ ! -e $XDG_DATA_HOME/applications/ツキクサ ]] || problem "the start-menu folder is left"
if grep -q "ツキクサ" "$KAGERO_CONFIG_HOME/kagero_ex/registry.ini"; then problem "the registry key is left"; fi
exit $fail
