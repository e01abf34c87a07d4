#!/usr/bin/env bash
# The sample game plays from its title to its end, headless: the title plays its start-up
# sequence (black, the brand logo, the title picture with its menu), a click on はじめから starts
# a new game at main.txt, clicks take it through every page, and <TitleReturn> brings the title
# back. Checked from the run trace and from shots of the frames:
#   - the click waits reached are those of the path written in main.txt's marked comment block
#     (/* sample_play: ... path: LABEL ... */), in order, and the game ends back at the title;
#   - no error-log line but the script-load banner, no message box, no internal error;
#   - every page shows text on its first line (its first column for vertical text), and shows
#     something its page before did not, so text pushed out of the window fails;
#   - the shots show the first scene's background, ひより, the first page's window and text,
#     a name plate with nothing but the name on it, and 千 standing on the bottom edge after he
#     moves, with the colours and places sample/pictures.txt and main.txt ask for (computed here
#     from those lines, not taken from the program's own output).
# The same play from the sample's plain files (--data-dir) gives the same trace and pages.
# The movies: a click skips each (op.mpg at the start, the looping one at the station, ed.bmp at
# the end); one run lets op.mpg play and shoots its colour bars and frame counter, one with
# "movie.ini" in the install folder shows none. F9 plays a page's voice again.
# Commands whose family is still a stand-in say "not built yet" in the trace and do nothing; the
# run goes past them. The choices are built: every click of the play falls on the first row of
# the choice list (window 0 at 0,400 with its text home at 40,40: the first row's characters
# stand at y 454 to 475 from x 40), so a play of clicks takes the first answer of each choice;
# the region choice's left half is under the same point. The tarot is built: the play clicks the
# card holding entry 0 and confirms it. The image commands, the message windows and the choices
# are built: a stand-in of theirs is a failure.
# A keyboard-only run (no pointer event at all) plays from the title through a save and a load
# on the save/load screen to the end, with the focus frame on the save screen's slot.
set -euo pipefail
build=$1
src=$2
app=$build/bin/kagero_ex_app
[[ -x $app ]] || { echo "kagero_ex_app is not built"; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick (convert) is missing: tools/install_deps.sh"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The user's settings (access.ini) are a folder of this check's own: one left in the real
# config folder by another run (self-voicing on, say) would change what the plays show and say.
export KAGERO_CONFIG_HOME=$work/user_config

# The runs write sys/ and save/ into an install folder of their own.
source "$src/tests/checks/lib/fresh_sample.sh"
fresh_sample "$build" "$src" game "$work/sample" "$work/stage"

# A lock folder of our own: the single-instance guard must not see games of other checks.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fail=0
problem() { echo "$*"; fail=1; }

# The title's start-up sequence plays whole (a click would skip it): a run without input finds
# the frame its menu shows at ("title menu"), the same in every run. Every play's first click
# then falls on はじめから (record 1 of system4.lib: 300,330, 200 × 40) just after it.
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
"$app" --headless --install-dir "$work/game" --frames 300 --seed 1 --trace "$work/menu.txt" >/dev/null 2>&1 ||
  { echo "the run to the title menu failed"; exit 1; }
menu_frame=$(grep -m1 -a ' title menu$' "$work/menu.txt" | cut -d' ' -f1 || true)
[[ -n $menu_frame ]] || { echo "the title never showed its menu in 300 frames"; grep -a ' title ' "$work/menu.txt"; exit 1; }
start=$((menu_frame + 2))
new_game="click left 400 350"
# Clicks on a fixed grid: the first on はじめから, then one every $period frames. A page
# still revealing its text takes two (the first shows it whole); a click during a timed wait
# is kept for the frame after it; a click during a screen transition ends the transition (the
# game main is out of the task list meanwhile), so the grid has clicks to spare.
period=12
clicks=130
frames=$((start + period * clicks + 60))
click_x=100 click_y=465
# The grid's click i (0: はじめから).
grid_click() { ((${1} == 0)) && echo "$start $new_game" || echo "$((start + $1 * period)) click left $click_x $click_y"; }
{
  echo "0 mouse $click_x $click_y"
  for ((i = 0; i < clicks; i++)); do grid_click $i; done
} >"$work/input.txt"

# Each run on a fresh install folder: what one run writes (the read-text record, option.dat)
# would change how the next one shows its pages.
run() {  # run TRACE [--shot ...]
  local trace=$1
  shift
  local status=0
  rm -rf "$work/game"
  cp -r "$work/sample" "$work/game"
  "$app" --headless --install-dir "$work/game" --frames "$frames" --input "$work/input.txt" --seed 1 \
    --trace "$trace" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" || status=$?
  if ((status != 0)); then
    echo "kagero_ex_app ended with status $status"
    cat "$work/stderr.txt"
    exit 1
  fi
}

# The tarot screen waits for a card: a first run with the grid alone finds the frame it opens
# at and its arrangement (the seed fixes both, "tarot arrangement E E E ...", an x after a card
# not obtained). The play then points at the card holding entry 0 (the path of main.txt's block
# goes on at its label), clicks it once the screen's 500 ms fade-in is over (15 frames; a click
# during the fade opens no question) and confirms with yes; the grid leaves those frames, and
# the fade back to the game, alone.
run "$work/probe.txt"
tarot=$(grep -m1 -a ' tarot arrangement ' "$work/probe.txt" || true)
if [[ -z $tarot ]]; then
  problem "the tarot screen never opened"
else
  tarot_frame=${tarot%% *}
  read -ra arrangement <<<"${tarot#* tarot arrangement }"
  places=("614 44" "637 224" "548 391" "348 424" "291 224" "396 61")
  card=
  for i in "${!arrangement[@]}"; do [[ ${arrangement[$i]} == 0 ]] && card=${places[$i]}; done
  if [[ -z $card ]]; then
    problem "the tarot's entry 0 lies in no slot: $tarot"
  else
    read -r cx cy <<<"$card"
    cx=$((cx + 30)) cy=$((cy + 50))
    {
      echo "0 mouse $click_x $click_y"
      for ((i = 0; i < clicks; i++)); do
        f=$((start + i * period))
        ((f > tarot_frame && f <= tarot_frame + 66)) || grid_click $i
      done
      echo "$((tarot_frame + 2)) mouse $cx $cy"
      echo "$((tarot_frame + 20)) click left $cx $cy"
      echo "$((tarot_frame + 34)) click left 300 310"
    } >"$work/input.txt"
  fi
fi

run "$work/trace.txt"
trace=$work/trace.txt
cp -r "$work/game" "$work/played"  # the end of its game set g_extra (the title's block below)
grep -q -a ' tarot chosen slot [0-5] entry 0$' "$trace" || problem "the tarot's card with entry 0 was not chosen"

# The first play, up to the title that its end brings back (the clicks after it start a second).
end_frame=$(grep -m1 -a ' script game end: back to the title$' "$trace" | cut -d' ' -f1 || true)
if [[ -z $end_frame ]]; then
  problem "the game never reached its end (<TitleReturn>); last script lines:"
  grep -a ' script ' "$trace" | tail -5
  end_frame=$frames
fi
first=$work/first.txt
awk -v end="$end_frame" '$1 <= end' "$trace" >"$first"

grep -q -a '^0 title open start-up$' "$trace" || problem "the run did not open on the title's start-up sequence"
grep -q -a ' sound play sys0 title.ogg$' "$first" || problem "the title did not play title.ogg on system channel 0"
grep -q -a " title new game\$" "$first" || problem "the click on はじめから started no game"
grep -q -a ' script load main.txt$' "$first" || problem "main.txt was not loaded"
grep -q -a ' sound play sys2 ok.ogg$' "$first" || problem "the new game did not play ok.ogg on system channel 2"
grep -q -a ' sound play 0 bgm_hiru.ogg$' "$first" || problem "main.txt's music did not play on channel 0"
grep -q -a ' sound play 5 v_hiyori001.ogg$' "$first" || problem "ひより's first voice did not play on channel 5"
# The sound and movie commands along the path: the MP3 music and chime, the slide and fade-out.
for line in 'movie start op.mpg' 'movie skip' 'movie start ed.bmp' 'sound play 1 bgm_yuu.mp3' \
  'sound play 4 se_chime.mp3' 'sound slide 1 -800 3000' 'sound fade 1 out 2000' 'sound stop 1'; do
  grep -q -a " $line\$" "$first" || problem "the play did not trace '$line'"
done
(($(grep -c -a ' movie start op.mpg$' "$first") == 2)) || problem "op.mpg did not play twice (the opening and the looping view)"
awk -v end="$end_frame" '$1 >= end && / title open start-up$/ { open = 1 } open && / title menu$/ { found = 1 } END { exit !found }' "$trace" ||
  problem "the end of the game did not bring the title back with its menu"

# Every click wait on the path taken, in script order: main.txt's marked block names the labels
# a play that only clicks passes; walking the script along them gives the waits to expect.
walk=$(LC_ALL=C awk -f "$src/tests/checks/lib/script_path.awk" "$src/sample/script/main.txt" || true)
bad=$(grep '^error ' <<<"$walk" || true)
[[ -z $bad ]] || problem "main.txt's path block does not fit the script:"$'\n'"${bad//error /}"
expected=$(grep -oP '^kw \K\d+' <<<"$walk" || true)
reached=$(grep -a -oP ' script main\.txt:\d+:\K\d+(?=: KW\(\) -> 1$)' "$first" || true)
if [[ $expected != "$reached" ]]; then
  problem "the click waits of main.txt reached differ from the path (line numbers; < expected, > reached):"
  diff <(echo "$expected") <(echo "$reached") | grep '^[<>]' | head -20 || true
fi
for label in $(grep -oP '^jump \K.*' <<<"$walk" || true); do
  grep -q -a " script jump main.txt:$label -> " "$first" || problem "the path did not jump to [$label]"
done

# Nothing went wrong on the way: the error log holds only the banner of each script loaded.
bad=$(grep -a ' error-log ' "$first" | grep -av -e ' : =\+$' -e ' : 【Read】 [^ ]* 読込$' || true)
[[ -z $bad ]] || problem "error-log lines during the play:"$'\n'"$bad"
bad=$(grep -a -e ' message-box ' -e '^[0-9]* error ' -e ' script error: ' "$first" || true)
[[ -z $bad ]] || problem "message boxes or errors during the play:"$'\n'"$bad"

# Self-voicing: the same play with V pressed on the title speaks the first pages (the ruby of
# 画帖 read as がちょう), ひより's name and the answer the pointer rests on, as `speak` lines.
# The setting goes to an access.ini of this run's own.
{
  echo "1 key down V"
  echo "2 key up V"
  cat "$work/input.txt"
} >"$work/voiced_input.txt"
cp "$work/input.txt" "$work/plain_input.txt"
cp "$work/voiced_input.txt" "$work/input.txt"
KAGERO_CONFIG_HOME=$work/config run "$work/voiced.txt"
cp "$work/plain_input.txt" "$work/input.txt"
for line in 読み上げオン 春の終わり、窓の外ではまだ桜が散り残っていた。 机の上には、祖父の遺した古いがちょうが一冊。 \
  ひより 「湊くん、また画帖を眺めてるの？」 どうしよう。 「行こう。今日なら晴れてる」; do
  grep -q -a " speak $line\$" "$work/voiced.txt" || problem "self-voicing did not speak '$line'"
done
grep -q -a 'self_voicing=1' "$work/config/kagero_ex/access.ini" || problem "V did not store self-voicing in access.ini"
! grep -q -a ' speak ' "$trace" || problem "the play without V spoke"

# Larger text from the config screen: on the title, コンフィグ (record 3 of system4.lib, 300,426),
# after the screen's 500 ms fade-in 大きな文字 (record 27 of system3-1.lib, 450,90), then 戻る
# (record 19, 470,566). The setting goes into access.ini at the click, not into option.dat, and
# the next start reads it back.
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
printf '%s\n' "$start click left 400 446" "$((start + 30)) click left 498 102" "$((start + 40)) click left 518 578" \
  >"$work/large_input.txt"
KAGERO_CONFIG_HOME=$work/large_config "$app" --headless --install-dir "$work/game" --frames $((start + 80)) --seed 1 \
  --input "$work/large_input.txt" --trace "$work/large.txt" >"$work/large_out.txt" 2>&1 ||
  problem "the larger-text run failed: $(tail -3 "$work/large_out.txt")"
grep -q -a ' title config screen$' "$work/large.txt" || problem "コンフィグ did not open the config screen"
grep -q -a ' config access record 27 on$' "$work/large.txt" || problem "大きな文字 was not clicked on the config screen"
grep -q -a ' config closed$' "$work/large.txt" || problem "戻る did not close the config screen"
grep -q -a '^large_text=1' "$work/large_config/kagero_ex/access.ini" 2>/dev/null ||
  problem "the config screen did not store large_text=1 in access.ini"
! grep -q -a ' config options ' "$work/large.txt" || problem "大きな文字 changed option entries"
KAGERO_CONFIG_HOME=$work/large_config "$app" --headless --install-dir "$work/game" --frames 5 --seed 1 \
  --trace "$work/large_again.txt" >/dev/null 2>&1 || problem "the run after the larger-text run failed"
grep -q -a ' access settings: self_voicing=0 large_text=1 backdrop=0$' "$work/large_again.txt" ||
  problem "larger text did not survive a restart"

# What is still a stand-in, for whoever reads the log.
echo "stand-ins reached: $(grep -a -oP ' script not built yet: \K\S+' "$first" | LC_ALL=C sort -u | tr '\n' ' ')"

# --- pictures -------------------------------------------------------------------------------
# The colour of a pixel of a shot, as "R G B".
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -oP '\(\K[0-9]+,[0-9]+,[0-9]+' | head -1 | tr ',' ' '; }
# The colour kagero_gen paints at (x, y) of a vertical gradient line of pictures.txt (no stars).
gradient_at() {  # NAME X Y
  local line
  line=$(grep -m1 "^$1 " "$src/sample/pictures.txt")
  awk -v x="$2" -v y="$3" -v line="$line" '
  function hex(s) { s = toupper(s); return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
  BEGIN {
    n = split(line, f, /[ \t]+/)
    for (i = 3; i <= n; i++) { split(f[i], kv, "="); v[kv[1]] = kv[2] }
    split(v["size"], s, "x"); w = s[1]; h = s[2]
    t = y / (h - 1)
    for (c = 0; c < 3; c++) {
      a = hex(substr(v["from"], 2 * c + 1, 2)); b = hex(substr(v["to"], 2 * c + 1, 2))
      k = a + (b - a) * t
      if (v["stripes"] && int(x * v["stripes"] / w) % 2) k *= 0.92
      printf "%d%s", int(k + 0.5), c < 2 ? " " : "\n"
    }
  }'
}
near() {  # "R G B" "R G B" TOLERANCE
  local -a a=($1) b=($2)
  for c in 0 1 2; do
    local d=$((a[c] - b[c]))
    ((d < 0)) && d=$((-d))
    ((d <= $3)) || return 1
  done
}

# The room's background, bg_heya.bmp at (0, 0), under the first page of main.txt.
# Points above the message window: the top row, a striped and a plain column, mid-height.
check_room() {  # the shot in $shotfile, named $what
  for p in "10 10" "60 10" "10 200" "400 300"; do
    set -- $p
    local want got
    want=$(gradient_at bg_heya.bmp "$1" "$2")
    got=$(pixel "$shotfile" "$1" "$2")
    near "$want" "$got" 3 || problem "room background at ($1, $2): $got, bg_heya.bmp has $want ($what)"
  done
}

# The script start mode's pictures (no title). The new game fades in, then op.mpg plays: the
# click waits answer themselves but do not skip a movie, so it plays whole on the run's clock;
# then the first scene's cross-fade runs, and the frame after that fade's end shows the room
# under the first page. A shot in the middle of the movie shows its bars (white, yellow, cyan,
# green, magenta, red, blue, black, left to right) and the counter strip along the bottom, white
# up to 800 × (n + 1) / 60 at movie frame n (60 frames, 30 a second).
movie_colour() {  # "R G B": the bar colour's name, or "other"
  local -a c=($1)
  local bits=
  for v in "${c[@]}"; do if ((v >= 170)); then bits+=1; elif ((v <= 70)); then bits+=0; else bits+=x; fi; done
  case $bits in 111) echo white ;; 110) echo yellow ;; 011) echo cyan ;; 010) echo green ;; 101) echo magenta ;;
    100) echo red ;; 001) echo blue ;; 000) echo black ;; *) echo other ;; esac
}
# The frame after the end of a run's first-scene cross-fade (the second: the first is the new
# game's own fade in), from its trace; empty when there was none.
room_frame() {  # TRACE
  local end
  end=$(grep -a ' transition CUpdateCross 1000 end$' "$1" | sed -n 2p | cut -d' ' -f1 || true)
  [[ -n $end ]] && echo $((end + 2))
}
"$app" --headless --install-dir "$work/game" --script main.txt --frames 200 --trace "$work/scene_trace.txt" \
  >"$work/scene.txt" 2>&1 || problem "the script runner failed: $(tail -3 "$work/scene.txt")"
game_fade_end=$(grep -m1 -a ' transition CUpdateCross 1000 end$' "$work/scene_trace.txt" | cut -d' ' -f1 || true)
movie_end=$(grep -m1 -a ' movie end$' "$work/scene_trace.txt" | cut -d' ' -f1 || true)
movie_start=$(grep -m1 -a ' movie start op.mpg$' "$work/scene_trace.txt" | cut -d' ' -f1 || true)
if [[ -z $movie_end || -z $movie_start ]]; then
  problem "the script start mode did not play op.mpg to its end"
elif [[ -z $game_fade_end ]] || ((movie_start < game_fade_end)); then
  problem "op.mpg started (frame $movie_start) before the new game had faded in (${game_fade_end:-no fade})"
else
  mid=$(((movie_start + movie_end) / 2))
  "$app" --headless --install-dir "$work/game" --script main.txt --shot "$mid:$work/movie.png" \
    >"$work/scene.txt" 2>&1 || problem "the script start mode with a shot failed: $(tail -3 "$work/scene.txt")"
  if [[ -f $work/movie.png ]]; then
    bars=(white yellow cyan green magenta red blue black)
    for k in 0 1 2 3 4 5 6 7; do
      got=$(movie_colour "$(pixel "$work/movie.png" $((k * 100 + 50)) 30)")
      [[ $got == "${bars[k]}" ]] || problem "op.mpg's bar $k at frame $mid: $got, ${bars[k]} expected"
    done
    # The movie's frame at the shot, from the share of its length played by then (± 4 frames).
    n=$(((mid - movie_start) * 60 / (movie_end - movie_start)))
    reach=$((800 * (n + 1) / 60))
    got=$(movie_colour "$(pixel "$work/movie.png" $((reach - 60)) 590)")
    [[ $got == white ]] || problem "op.mpg's counter at frame $mid does not reach x $((reach - 60)): $got"
    got=$(movie_colour "$(pixel "$work/movie.png" $((reach + 60)) 590)")
    [[ $got != white ]] || problem "op.mpg's counter at frame $mid reaches past x $((reach + 60))"
  fi
fi
shot_frame=$(room_frame "$work/scene_trace.txt")
if [[ -z $shot_frame ]]; then
  problem "the script start mode ran no cross-fade into its first scene"
else
  [[ -z $movie_end ]] || ((shot_frame > movie_end)) || problem "the first scene's cross-fade ended before op.mpg did"
  shotfile=$work/scene.png what="script start mode, frame $shot_frame, after op.mpg"
  "$app" --headless --install-dir "$work/game" --script main.txt --shot "$shot_frame:$shotfile" >"$work/scene.txt" 2>&1 ||
    problem "the script runner with a shot failed: $(tail -3 "$work/scene.txt")"
  [[ -f $shotfile ]] && check_room
fi
# With "movie.ini" in the install folder no movie starts: the frame after the first scene's
# cross-fade shows the first page all the same.
touch "$work/game/movie.ini"
"$app" --headless --install-dir "$work/game" --script main.txt --trace "$work/noini.txt" \
  >"$work/scene.txt" 2>&1 || problem "the script start mode with movie.ini failed: $(tail -3 "$work/scene.txt")"
grep -q -a ' movie start' "$work/noini.txt" && problem "a movie started with movie.ini in the install folder"
grep -q -a ' script game end: back to the title$' "$work/noini.txt" || problem "the run with movie.ini did not reach the end"
shot_frame=$(room_frame "$work/noini.txt")
if [[ -z $shot_frame ]]; then
  problem "the script start mode with movie.ini ran no cross-fade into its first scene"
else
  shotfile=$work/scene2.png what="script start mode with movie.ini, frame $shot_frame"
  "$app" --headless --install-dir "$work/game" --script main.txt --shot "$shot_frame:$shotfile" >"$work/scene.txt" 2>&1 ||
    problem "the script start mode with movie.ini and a shot failed: $(tail -3 "$work/scene.txt")"
  [[ -f $shotfile ]] && check_room
fi
rm -f "$work/game/movie.ini"

# F9 (ボイス再生 in system2.lib) on ひより's first page plays her voice again on its channel.
voice_frame=$(grep -m1 -a ' sound play 5 v_hiyori001.ogg$' "$first" | cut -d' ' -f1 || true)
if [[ -n $voice_frame ]]; then
  f9=$((voice_frame + 3))
  { echo "0 mouse $click_x $click_y"; for ((i = 0; i < clicks; i++)); do
      c=$((start + i * period))
      ((c < f9)) && grid_click $i
    done
    echo "$f9 key down F9"
    echo "$((f9 + 1)) key up F9"
  } >"$work/f9.txt"
  rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
  "$app" --headless --install-dir "$work/game" --frames $((f9 + 10)) --input "$work/f9.txt" --seed 1 \
    --trace "$work/f9trace.txt" >/dev/null 2>&1 || problem "the run with F9 failed"
  awk -v f="$f9" '$1 >= f && / script voice replay$/ { r = 1 } r && $1 >= f && / sound play 5 v_hiyori001.ogg$/ { p = 1 } END { exit !p }' \
    "$work/f9trace.txt" || problem "F9 did not play ひより's voice again on channel 5"
else
  problem "ひより's first voice was not played"
fi

for family in ImageLoad WinOn SltRun Update ImageMovieLoad SoundPlay; do
  grep -q -a " script not built yet: $family\$" "$first" && problem "$family is a stand-in: its family is built, the run must carry it out"
done

# Every page of the first play, shot whole: the frame of the click that ends its wait (an
# earlier click may only have completed the text), with the window as it stood.
# pages.txt: PAGE LINE SHOT WX WY HX HY NOVEL VERTICAL, the page's number first.
LC_ALL=C awk -v end="$end_frame" -f "$src/tests/checks/lib/trace_pages.awk" "$trace" | awk '{ print NR, $0 }' >"$work/pages.txt"
n=$(wc -l <"$work/pages.txt")
((n == $(wc -w <<<"$reached"))) || problem "$n pages shot of the $(wc -w <<<"$reached") click waits reached"
shots=()
while read -r page _ frame _; do shots+=(--shot "$frame:$work/page$page.png"); done <"$work/pages.txt"
run "$work/trace2.txt" "${shots[@]}"
cmp -s "$trace" "$work/trace2.txt" ||
  problem "a run with a shot went another way than the same run without"

# The same play from the plain files the archives were made of (--data-dir, an install folder
# with no archive in it): read and converted as they are read, they must play the same, trace and
# pictures byte for byte.
rm -rf "$work/folder-game" "$work/folder-shots" && mkdir -p "$work/folder-game" "$work/folder-shots"
cp -r "$work/sample/movie" "$work/folder-game/"
folder_shots=()
while read -r page _ frame _; do folder_shots+=(--shot "$frame:$work/folder-shots/page$page.png"); done <"$work/pages.txt"
if ! "$app" --headless --install-dir "$work/folder-game" --data-dir "$work/stage" --frames "$frames" \
  --input "$work/input.txt" --seed 1 --trace "$work/folder_trace.txt" "${folder_shots[@]}" >/dev/null 2>"$work/stderr.txt"; then
  problem "the play from the data folder failed: $(cat "$work/stderr.txt")"
elif ! cmp -s "$trace" "$work/folder_trace.txt"; then
  problem "the play from the data folder went another way than the play from the archives:"
  diff "$trace" "$work/folder_trace.txt" | head -5
else
  while read -r page _ frame _; do
    cmp -s "$work/page$page.png" "$work/folder-shots/page$page.png" ||
      problem "page $page (frame $frame) from the data folder differs from the archives' picture"
  done <"$work/pages.txt"
fi

# Light pixels of a part of a shot: text, whatever its colour, on a window's dark inside.
lit() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 70% -format '%[fx:round(mean*w*h)]' info:; }
# Every page shows text on its first line (a vertical page: its first column, at the right), and
# something in its text area that the page before it, in the same window, did not show. The text
# area leaves out the name plate above it and the click-wait icon at the window's foot.
previous=
while read -r page line frame wx wy hx hy novel vertical; do
  shot=$work/page$page.png
  [[ -f $shot ]] || { problem "no shot of the page of main.txt:$line (frame $frame)"; continue; }
  width=$((800 - 2 * hx)) height=$((novel ? 600 : 200))
  if ((vertical)); then
    # Columns run right to left from the area's right edge; characters are 22 pixels.
    band="30x400+$((wx + width - 22 - hy - 14 - 4))+$((wy + hx))"
  else
    band="${width}x32+$((wx + hx))+$((wy + hy + 8))"
  fi
  n=$(lit "$shot" "$band")
  ((n >= 50)) || problem "the page of main.txt:$line shows no text on its first line: $n light pixels in $band (frame $frame)"
  top=$((hy + 4 > 44 ? hy + 4 : 44))
  area="784x$((height - 40 - top))+$((wx + 8))+$((wy + top))"
  convert "$shot" -crop "$area" +repage -colorspace gray -threshold 70% "$work/text$page.png"
  if [[ $previous == "$area" ]]; then
    n=$(compare -metric AE "$work/text$((page - 1)).png" "$work/text$page.png" null: 2>&1 || true)
    ((n >= 60)) || problem "the page of main.txt:$line shows nothing new in its window: $n pixels differ from the page before it (frame $frame)"
  fi
  previous=$area
done <"$work/pages.txt"

# The pages: the first click wait of main.txt, the first after ひより's fade-in, the first
# after 千's move.
pages=$(awk '/\/\*/ { block = 1 } block { if (/\*\//) block = 0; next } { sub(/\/\/.*/, "") } /<ImageFade 1,[0-9]+,ON/ { faded = 1 } /<ImageMove 2,/ { moved = 1 }
  /<KW>/ && !first { first = NR } /<KW>/ && faded && !hiyori { hiyori = NR } /<KW>/ && moved && !sen { sen = NR }
  END { print first, hiyori, sen }' "$src/sample/script/main.txt")
read -r room_line hiyori_line sen_line <<<"$pages"
# The first page of a line: "PAGE SHOT".
page_of() { awk -v l="$1" '$2 == l { print $1, $3; exit }' "$work/pages.txt"; }
read -r room_page room < <(page_of "$room_line") || true
read -r hiyori_page hiyori < <(page_of "$hiyori_line") || true
read -r sen_page sen < <(page_of "$sen_line") || true
[[ -n $room && -n $hiyori && -n $sen ]] || problem "the pages of main.txt:$room_line, $hiyori_line and $sen_line were not all reached"
if [[ -f $work/page$room_page.png ]]; then
  cp "$work/page$room_page.png" "$work/room.png"
  shotfile=$work/room.png what="frame $room"
  check_room
fi
if [[ -f $work/page$hiyori_page.png ]]; then
  cp "$work/page$hiyori_page.png" "$work/hiyori.png"
  # ひより (ch_hiyori.png, 360 x 560) faded in at 中, her centre at x 400 and her
  # bottom on the screen's: her head's centre at (400, 141) is the middle of her colour and shade.
  line=$(grep -m1 '^ch_hiyori.png ' "$src/sample/pictures.txt")
  want=$(awk -v line="$line" '
    function hex(s) { s = toupper(s); return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
    BEGIN {
      n = split(line, f, /[ \t]+/)
      for (i = 3; i <= n; i++) { split(f[i], kv, "="); v[kv[1]] = kv[2] }
      for (c = 0; c < 3; c++) printf "%d%s", int((hex(substr(v["colour"], 2 * c + 1, 2)) + hex(substr(v["shade"], 2 * c + 1, 2))) / 2 + 0.5), c < 2 ? " " : "\n"
    }')
  got=$(pixel "$work/hiyori.png" 400 141)
  near "$want" "$got" 3 || problem "ひより's head at (400, 141): $got, ch_hiyori.png has $want (frame $hiyori)"
  # Beside her the room goes on.
  got=$(pixel "$work/hiyori.png" 60 141)
  want=$(gradient_at bg_heya.bmp 60 141)
  near "$want" "$got" 3 || problem "the room beside ひより at (60, 141): $got, bg_heya.bmp has $want (frame $hiyori)"
fi

# The first page's message window: window 0 without a face takes main_sys02.bmp, placed by
# <WinPos>; its border runs opaque from the edge colour outside to the frame colour inside,
# the inside lets the room show through, and the text from <WinMsgHome> on is light on it.
if [[ -f $work/room.png ]]; then
  read -r wx wy < <(grep -m1 -oP '^<WinPos \K\d+,\d+' "$src/sample/script/main.txt" | tr ',' ' ')
  read -r hx hy < <(grep -m1 -oP '^<WinMsgHome \K\d+,\d+' "$src/sample/script/main.txt" | tr ',' ' ')
  line=$(grep -m1 '^main_sys02.bmp ' "$src/sample/pictures.txt")
  value() { grep -oP "(^| )$1=\K\S+" <<<"$line" || echo "$2"; }
  hexrgb() { printf '%d %d %d' "0x${1:0:2}" "0x${1:2:2}" "0x${1:4:2}"; }
  border=$(value border 4)
  edge=$(hexrgb "$(value edge C8D2F0)")  # the generator's default edge
  colour=$(hexrgb "$(value colour 141E3C)")
  got=$(pixel "$work/room.png" "$wx" "$wy")
  near "$edge" "$got" 3 || problem "message window's outer edge at ($wx, $wy): $got, main_sys02.bmp has $edge"
  x=$((wx + border - 1)) y=$((wy + border - 1))
  got=$(pixel "$work/room.png" $x $y)
  near "$colour" "$got" 3 || problem "message window's inner border at ($x, $y): $got, main_sys02.bmp has $colour"
  # Inside: darker than the room, lighter than the frame's colour (the frame's fill < 255).
  x=$((wx + 20)) y=$((wy + 20))
  got=($(pixel "$work/room.png" $x $y)) bg=($(gradient_at bg_heya.bmp $x $y)) fc=($colour)
  for c in 0 1 2; do
    ((got[c] < bg[c] && got[c] >= fc[c] - 3)) || { problem "message window's inside at ($x, $y): ${got[*]}, between ${fc[*]} and the room's ${bg[*]} expected"; break; }
  done
  # Text: light pixels along the first line, none in the empty lines below it.
  light() { convert "$work/room.png" -crop "$1" +repage -channel RGB -separate -evaluate-sequence min -threshold 78% -format '%[fx:round(mean*w*h)]' info:; }
  n=$(light "480x40+$((wx + hx))+$((wy + hy))")
  ((n >= 200)) || problem "the first page's text: only $n light pixels in its line at ($((wx + hx)), $((wy + hy)))"
  n=$(light "480x40+$((wx + hx))+$((wy + hy + 80))")
  ((n == 0)) || problem "the first page has $n light pixels two lines below its only line"
  # ひより speaks on the page after her fade-in: her name plate (her row of name_chip.bmp, with
  # her name as a label) sits on the window's top edge, her name light on it, and nothing light
  # right of her name (a light bar across a plate once ran through the names).
  if [[ -n $(fc-list :lang=ja family 2>/dev/null) && -f $work/hiyori.png ]]; then
    n=$(convert "$work/hiyori.png" -crop "200x40+$wx+$((wy + 4))" +repage -channel RGB -separate \
      -evaluate-sequence min -threshold 78% -format '%[fx:round(mean*w*h)]' info:)
    ((n >= 40)) || problem "ひより's name plate: only $n light pixels at ($wx, $((wy + 4))) (frame $hiyori)"
    n=$(convert "$work/hiyori.png" -crop "90x26+$((wx + 100))+$((wy + 11))" +repage -colorspace gray \
      -threshold 60% -format '%[fx:round(mean*w*h)]' info:)
    ((n == 0)) || problem "ひより's name plate: $n light pixels right of her name at ($((wx + 100)), $((wy + 11))) (frame $hiyori)"
  fi
fi

# 千 (ch_sen.bmp) moves with <ImageMove> and his feet stay on the screen's bottom edge: the top of
# his head, the first row from the top where his centre's column leaves the sky (bg_sora.bmp),
# is as high after the move as before it, when 右 put his bottom on the screen's.
head_top() {  # SHOT X: the row, or 400 when the column shows only the sky above the window
  local line
  line=$(grep -m1 '^bg_sora.bmp ' "$src/sample/pictures.txt")
  convert "$1" -crop "1x400+$2+0" +repage -depth 8 txt:- | grep -oP '^0,\K\d+: \(\d+,\d+,\d+' | tr -d ':(' | tr ',' ' ' |
    awk -v line="$line" '
    function hex(s) { s = toupper(s); return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
    BEGIN {
      n = split(line, f, /[ \t]+/)
      for (i = 3; i <= n; i++) { split(f[i], kv, "="); v[kv[1]] = kv[2] }
      split(v["size"], s, "x"); h = s[2]
      for (c = 0; c < 3; c++) { from[c] = hex(substr(v["from"], 2 * c + 1, 2)); to[c] = hex(substr(v["to"], 2 * c + 1, 2)) }
    }
    !found {  # reads on to the end: an early exit would break the pipe behind it
      for (c = 0; c < 3; c++) {
        d = $(c + 2) - (from[c] + (to[c] - from[c]) * $1 / (h - 1))
        if (!found && (d > 12 || d < -12)) { print $1; found = 1 }
      }
    }
    END { if (!found) print 400 }'
}
if [[ -n $sen_page && -f $work/page$sen_page.png && -f $work/page$((sen_page - 1)).png ]]; then
  read -r sx _ < <(grep -m1 -oP '^<ImageMove 2,\d+,\K-?\d+,-?\d+' "$src/sample/script/main.txt" | tr ',' ' ') || sx=0
  read -r sw _ < <(grep -m1 -oP '^ch_sen\.bmp .*size=\K\d+x\d+' "$src/sample/pictures.txt" | tr 'x' ' ') || sw=0
  # Before the move 右 centres him at x 600.
  top_before=$(head_top "$work/page$((sen_page - 1)).png" 600) top_after=$(head_top "$work/page$sen_page.png" $((sx + sw / 2)))
  ((top_before < 400 && top_after == top_before)) ||
    problem "千's head top at row $top_after after his move (x $((sx + sw / 2)), frame $sen), at row $top_before before it (x 600): he left the bottom edge"
fi

# --- the other answers -----------------------------------------------------------------------
# The second path: the script start mode answers every choice by itself, with slot 1 where it is
# used: やめる at the first choice, back to [迷い], then (asked twice) [念押し] and its one answer
# on the special plates, 行く; the region choice takes its first region. The game must end.
"$app" --headless --install-dir "$work/game" --script main.txt --choose 1 --seed 1 --trace "$work/trace3.txt" \
  >"$work/choose.txt" 2>&1 || problem "the script start mode with --choose 1 failed: $(tail -3 "$work/choose.txt")"
jumps=$(LC_ALL=C grep -a -oP ' script jump main\.txt:\K\S+(?= -> )' "$work/trace3.txt" | tr '\n' ' ' || true)
[[ $jumps == *"やめる 迷い 念押し 行く "* ]] || problem "--choose 1 took the path: $jumps (want やめる 迷い 念押し 行く …)"
for taken in "choice taken 1 やめる" "choice taken 0 行く" "choice answered by itself 1" "choice answered by itself region 0"; do
  grep -q -a " $taken\$" "$work/trace3.txt" || problem "--choose 1: no \"$taken\" in the trace"
done
grep -q -a ' script-run game ended$' "$work/trace3.txt" || problem "--choose 1: the game did not end"
bad=$(grep -a -e ' message-box ' -e '^[0-9]* error ' -e ' script error: ' "$work/trace3.txt" || true)
[[ -z $bad ]] || problem "--choose 1: errors on the way:"$'\n'"$bad"

# The mix of the title's menu and the new game's first seconds, written by the null device:
# silence until the title's music, then ok.ogg, the fade into the game, the opening movie (its
# tone), then main.txt's looping music without a gap to the end of the run; two runs write the
# same bytes.
printf '0 mouse 400 300\n%s\n' "$start $new_game" >"$work/click.txt"
for mix in a b; do
  rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
  "$app" --headless --install-dir "$work/game" --frames $((start + 140)) --input "$work/click.txt" --seed 1 \
    --trace "$work/mix_$mix.txt" --audio-out "$work/mix_$mix.wav" >/dev/null 2>&1 || problem "the run with --audio-out failed"
done
music=$(grep -m1 -a ' sound play 0 bgm_hiru.ogg$' "$work/mix_a.txt" | cut -d' ' -f1 || echo 0)
# op.mpg's sound track (a tone) is heard while it plays: its middle second, without gaps.
opening=$(grep -m1 -a ' movie start op.mpg$' "$work/mix_a.txt" | cut -d' ' -f1 || echo 0)
tone=$(od -An -td2 -v -w4 -j44 "$work/mix_a.wav" |
  awk -v from=$(((opening * 1000 / 30 + 400) * 441 / 10)) -v to=$(((opening * 1000 / 30 + 1400) * 441 / 10)) \
    'NR >= from && NR < to { n++; if ($1 != 0 || $2 != 0) h++ } END { print (n ? int(100 * h / n) : 0) }')
((opening > 0 && tone >= 98)) || problem "op.mpg's sound track was not heard while it played ($tone % of its middle second)"
cmp -s "$work/mix_a.wav" "$work/mix_b.wav" || problem "two runs with the same input wrote different mixes"
# First and last frame that is not silent, and how many are not from the music's start on (the
# frame of the run's clock where it started, 30 a second), after the 44-byte header.
read -r first_sound last_sound heard music_sound < <(od -An -td2 -v -w4 -j44 "$work/mix_a.wav" |
  awk -v from=$((music * 44100 / 30)) '{ a = $1 < 0 ? -$1 : $1; b = $2 < 0 ? -$2 : $2
         if (a + b > 0) { if (!f) f = NR; l = NR; if (NR >= from) { if (!m) m = NR; n++ } } }
       END { print f + 0, l + 0, n + 0, m + 0 }')
# The new game's fade in (1000 ms) ends before the opening movie and the music start.
mix_fade_end=$(awk -v s="$start" '$1 > s && / transition CUpdateCross 1000 end$/ { print $1; exit }' "$work/mix_a.txt")
mix_fade_end=${mix_fade_end:-0}
title_music=$(grep -m1 -a ' sound play sys0 title.ogg$' "$work/mix_a.txt" | cut -d' ' -f1 || echo 0)
((mix_fade_end > start && opening >= mix_fade_end && music > opening)) ||
  problem "the opening movie (frame $opening) and the music (frame $music) did not start after the fade into the game (end $mix_fade_end)"
if ((heard == 0)); then
  problem "the mix is silent: ok.ogg was not heard"
else
  # The title's music starts with its menu (30 frames a second); nothing sounds before it.
  ((title_music > 0 && first_sound >= 44100 * (title_music - 1) / 30)) ||
    problem "the mix has sound (frame $first_sound) before the title's music (frame $title_music)"
  ((music > start && music_sound > 0)) || problem "main.txt's music was not heard after the opening movie"
  ((last_sound >= 44100 * (start * 1000 / 30 + 4500) / 1000)) || problem "the mix falls silent before the run's end (frame $last_sound)"
  ((heard * 100 >= (last_sound - music_sound + 1) * 99)) ||
    problem "the music has gaps ($heard of $((last_sound - music_sound + 1)) frames heard after its start)"
fi

# --- debug viewers --------------------------------------------------------------------------
# End (the sample's task viewer key) on the first page shows the task viewer's panel over the
# frame; a dump of the viewers on that page lists the presenter, the message surfaces, the music
# channel and the variables with their values. The first page shows once the game's 1000 ms
# opening cross-fade (30 frames) and op.mpg (60 frames, played whole in the script start mode)
# are over.
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
printf '106 key down End\n106 key up End\n' >"$work/viewer_input.txt"
KAGERO_CONFIG_HOME=$work/config "$app" --headless --install-dir "$work/game" --script main.txt --frames 112 \
  --input "$work/viewer_input.txt" --trace "$work/viewer_trace.txt" --shot "110:$work/viewer.png" \
  --dump-viewers "110:$work/viewers.txt" >"$work/viewer_out.txt" 2>&1 ||
  problem "the viewer run failed: $(tail -3 "$work/viewer_out.txt")"
grep -q -a ' viewer show 24 CViewerTask::' "$work/viewer_trace.txt" || problem "End did not show the task viewer"
[[ -f $work/viewer.png ]] && { near "$(pixel "$work/viewer.png" 790 290)" "0 0 40" 0 || problem "no task panel in the shot"; }
for want in 'FFFFFFFE CDraw::Flip' ' メッセージ領域 幅:800 高さ:600' 'テストサウンド 0 ファイル名:bgm_hiru.ogg' \
  '[0006] 好感度 = 0 (0...100)' '現在読み込み中のファイル[main.txt]'; do
  grep -q -a -F -- "$want" "$work/viewers.txt" 2>/dev/null || problem "the viewers' dump lacks '$want'"
done

# Shift (the sample's surface viewer key) on that page, a click on the panel's title, O (the
# image objects) and P (the previews): the background object's picture, reduced to 354 x 266,
# and its alpha (a BMP: opaque, white) stand at the top of the screen.
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
printf '106 key down Shift\n107 key up Shift\n109 click left 100 312\n111 key down O\n113 key down P\n' \
  >"$work/preview_input.txt"
KAGERO_CONFIG_HOME=$work/config "$app" --headless --install-dir "$work/game" --script main.txt --frames 120 \
  --input "$work/preview_input.txt" --trace "$work/preview_trace.txt" --shot "118:$work/preview.png" \
  --dump-viewers "118:$work/previews.txt" >"$work/preview_out.txt" 2>&1 ||
  problem "the preview run failed: $(tail -3 "$work/preview_out.txt")"
grep -q -a ' viewer preview \[00\] ' "$work/preview_trace.txt" || problem "P did not show the previews of object 0"
for want in '*[00] オブジェクト bg_heya.bmp 幅:800 高さ:600' '[DEBUG] [00] オブジェクト' '[DEBUG-α] [00] オブジェクト'; do
  grep -q -a -F -- "$want" "$work/previews.txt" 2>/dev/null || problem "the previews' dump lacks '$want'"
done
if [[ -f $work/preview.png ]]; then
  # Preview pixel (100, 100) of the box at (9, 25) comes from (100 * 800 / 354, 100 * 600 / 266).
  near "$(pixel "$work/preview.png" 109 125)" "$(gradient_at bg_heya.bmp 225 225)" 2 ||
    problem "the picture preview shows $(pixel "$work/preview.png" 109 125), not bg_heya.bmp"
  near "$(pixel "$work/preview.png" 509 125)" "255 255 255" 0 || problem "the alpha preview is not white"
fi

# The data conversion, as an author uses it: the plain text of system2.lib beside the archives as
# "system2.txt"; Insert (the script viewer), a click on its title, V lists the folder's files,
# Down to system2.txt, Enter takes it, Enter takes the name offered ("system2.lib"). The file
# written is byte for byte what the build stores in system.arc. A first run finds the file's
# place in the list.
arc=$build/bin/kagero_arc
convert_run() {  # convert_run NAME INPUT-LINES...
  rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
  "$arc" cat "$work/game/system.arc" system2.lib --system --unscramble >"$work/game/system2.txt"
  printf '%s\n' "${@:2}" >"$work/$1_input.txt"
  KAGERO_CONFIG_HOME=$work/config "$app" --headless --install-dir "$work/game" --script main.txt --frames 150 \
    --input "$work/$1_input.txt" --trace "$work/$1_trace.txt" --dump-viewers "116:$work/$1.txt" \
    >"$work/$1_out.txt" 2>&1 || problem "the conversion run $1 failed: $(tail -3 "$work/$1_out.txt")"
}
convert_run choosing '106 key down Insert' '107 key up Insert' '109 click left 100 12' '111 key down V'
place=$(awk '/^コンバートするデータの選択/ { on = 1; next } on && /^[ *]/ { if (substr($0, 2) == "system2.txt") { print n; exit } n++ }
  on && !/^[ *]/ { exit }' "$work/choosing.txt" 2>/dev/null)
if [[ -z $place ]]; then
  problem "the conversion's list lacks system2.txt"
else
  downs=()
  for ((i = 0; i < place; i++)); do downs+=("$((118 + i)) key down Down"); done
  convert_run converting '106 key down Insert' '107 key up Insert' '109 click left 100 12' '111 key down V' \
    "${downs[@]}" "$((120 + place)) key down Return" "$((122 + place)) key down Return"
  grep -q -a -F ' viewer convert system2.txt system2.lib' "$work/converting_trace.txt" ||
    problem "the conversion did not write system2.lib"
  "$arc" cat "$work/game/system.arc" system2.lib --system >"$work/stored.lib"
  cmp -s "$work/stored.lib" "$work/game/system2.lib" ||
    problem "the converted system2.lib differs from the one system.arc stores"
fi

# --- saves and questions ----------------------------------------------------------------------
# F3 quick-saves on a page, F4 in a new run loads it: the load lands at the saved place and,
# once its text has been revealed again, shows the very pixels the saved run showed there.
# grid N: the play's first N clicks.
grid() { echo "0 mouse 400 300"; for ((i = 0; i < $1; i++)); do
  ((i == 0)) && echo "$start $new_game" || echo "$((start + i * period)) click left 400 300"; done; }
page_frame=$(awk '$1 == 3 { print $3 }' "$work/pages.txt")
if [[ -n $page_frame ]]; then
  # The page's wait ends at the click of frame page_frame; the click before completed its text.
  k=$(((page_frame - start) / period))  # the clicks before the one that ends the page
  save_at=$((start + (k - 1) * period + 6))
  # F3 asks the quick-save question first; its yes saves.
  { grid "$k"; echo "$save_at key down F3"; echo "$((save_at + 1)) key up F3"; echo "$((save_at + 12)) click left 300 310"; } >"$work/save_input.txt"
  rm -rf "$work/saved" && cp -r "$work/sample" "$work/saved"
  "$app" --headless --install-dir "$work/saved" --frames $((save_at + 90)) --input "$work/save_input.txt" --seed 1 \
    --trace "$work/save_trace.txt" --shot "$((save_at + 80)):$work/saved.png" >/dev/null 2>&1 || problem "the quick-save run failed"
  saved=$(grep -a -m1 -oP ' save saved saveq\.sav at \K\S+' "$work/save_trace.txt" || true)
  [[ -n $saved ]] || problem "F3 saved nothing: $(grep -a ' save ' "$work/save_trace.txt" | head -3)"
  [[ -f $work/saved/save/saveq.sav ]] || problem "F3 wrote no save/saveq.sav"
  grep -q -a ' dialog open kind 6 dlg_save.bmp$' "$work/save_trace.txt" || problem "F3 asked no quick-save question"
  # A new run from the title: はじめから starts the game, two pages are clicked through, F4.
  rm -rf "$work/loaded" && cp -r "$work/sample" "$work/loaded" && mkdir -p "$work/loaded/save"
  cp "$work/saved/save/saveq.sav" "$work/loaded/save/" 2>/dev/null || true
  load_at=$((start + 4 * period + 6))
  { grid 4; echo "$load_at key down F4"; echo "$((load_at + 1)) key up F4"; } >"$work/load_input.txt"
  "$app" --headless --install-dir "$work/loaded" --frames $((load_at + 90)) --input "$work/load_input.txt" --seed 1 \
    --trace "$work/load_trace.txt" --shot "$((load_at + 80)):$work/loaded.png" >/dev/null 2>&1 || problem "the quick-load run failed"
  loaded=$(grep -a -m1 -oP ' save loaded saveq\.sav at \K\S+' "$work/load_trace.txt" || true)
  [[ -n $saved && $loaded == "$saved" ]] || problem "F4 loaded '${loaded}', F3 had saved at '${saved}'"
  if [[ -f $work/saved.png && -f $work/loaded.png ]]; then
    # A load starts a new game, whose backlog is empty: its system button "バックログ" (system1.lib:
    # the bar at 300,576, the button at 112,2 in it, 52 x 20) shows disabled there and not in the
    # saved run, which had pages in its backlog. The rest is the same.
    for shot in saved loaded; do
      convert "$work/$shot.png" -fill black -draw 'rectangle 412,578 463,597' "$work/${shot}_masked.png"
    done
    n=$(compare -metric AE "$work/saved_masked.png" "$work/loaded_masked.png" null: 2>&1 || true)
    [[ $n == 0 ]] || problem "the loaded page differs from the saved one in $n pixels"
  fi
  # With no save, F8 (the previous choice) loads nothing and says why.
  grep -q -a ' save load refused ' "$work/load_trace.txt" && problem "the quick load was refused: $(grep -a ' save load refused ' "$work/load_trace.txt")"
fi

# F10 asks the title-return question: yes ends the game at the title. Then the close button:
# no goes on, yes ends the run. The fourth click (the third skips op.mpg) ends the first scene's
# cross-fade, so F10 comes on the first page.
{
  grid 4
  q=$((start + 4 * period + 6))
  echo "$q key down F10"; echo "$((q + 1)) key up F10"
  echo "$((q + 12)) click left 300 310"
  echo "$((q + 40)) quit"; echo "$((q + 52)) click left 440 310"
  echo "$((q + 80)) quit"; echo "$((q + 92)) click left 300 310"
} >"$work/ask_input.txt"
rm -rf "$work/asked" && cp -r "$work/sample" "$work/asked"
"$app" --headless --install-dir "$work/asked" --frames $((start + 600)) --input "$work/ask_input.txt" --seed 1 \
  --trace "$work/ask_trace.txt" >/dev/null 2>&1 || problem "the question run failed"
ask=$work/ask_trace.txt
grep -q -a ' dialog open kind 2 dlg_title.bmp$' "$ask" || problem "F10 opened no title-return question"
grep -q -a ' dialog title return: the game ends$' "$ask" || problem "yes to the title-return question did not end the game"
awk '/ dialog title return: the game ends$/ { ended = 1 } ended && / title open start-up$/ { found = 1 } END { exit !found }' "$ask" ||
  problem "the title did not come back after the title-return question"
grep -q -a ' quit declined$' "$ask" || problem "no to the quit question did not go on"
grep -q -a ' quit confirmed$' "$ask" || problem "yes to the quit question did not end the run"
last=$(grep -a ' exit 0$' "$ask" | cut -d' ' -f1)
((${last:-$((start + 600))} < start + 600)) || problem "the run did not end at the quit question's yes"

# --- the save and load screen -----------------------------------------------------------------
# F1 on the third page opens the save screen over the game (a 500 ms fade); a click on slot 3
# (record 4 of system5-1.lib: 416,206, 324 × 76) asks the save question, yes saves save3.sav and
# the screen stays; the right button leaves it (the fade back). F10 and yes return to the title;
# つづきから (record 2 of system4.lib: 300,378) opens the load screen, whose slot 3 shows the
# save's thumbnail; a click and yes load it from the title, and once the page's text is revealed
# again it shows the very pixels the saving run showed after its save screen had closed. Then F2
# over the game loads slot 3 again (the game's loader at once, its fade into the loaded page):
# the same pixels once more. A first run finds the frame the title's menu comes back at.
saveload() {  # saveload INPUT TRACE [--shot ...]
  local input=$1 trace=$2
  shift 2
  rm -rf "$work/slots" && cp -r "$work/sample" "$work/slots"
  "$app" --headless --install-dir "$work/slots" --frames $((s + 700)) --input "$input" --seed 1 \
    --trace "$trace" "$@" >/dev/null 2>&1 || problem "the save/load screen run failed"
}
if [[ -n $page_frame ]]; then
  k=$(((page_frame - start) / period))
  s=$((start + (k - 1) * period + 6))  # on the third page, its text complete
  {
    grid "$k"
    echo "$s key down F1"; echo "$((s + 1)) key up F1"
    echo "$((s + 24)) mouse 500 240"; echo "$((s + 25)) click left 500 240"
    echo "$((s + 34)) click left 300 310"
    echo "$((s + 50)) click right 400 300"
    echo "$((s + 100)) key down F10"; echo "$((s + 101)) key up F10"
    echo "$((s + 112)) click left 300 310"
  } >"$work/slots_input.txt"
  saveload "$work/slots_input.txt" "$work/slots_probe.txt"
  back=$(awk '/ dialog title return: the game ends$/ { ended = 1 } ended && / title menu$/ { print $1; exit }' "$work/slots_probe.txt")
  if [[ -z $back ]]; then
    problem "the title's menu did not come back after the save screen and F10"
  else
    l=$((back + 2))
    {
      cat "$work/slots_input.txt"
      echo "$l mouse 400 398"; echo "$((l + 1)) click left 400 398"
      echo "$((l + 26)) mouse 500 240"; echo "$((l + 27)) click left 500 240"
      echo "$((l + 38)) click left 300 310"
      echo "$((l + 50)) mouse 400 300"
      # F2 over the game: the load screen, slot 3 again, loaded at once by the game's loader.
      echo "$((l + 140)) key down F2"; echo "$((l + 141)) key up F2"
      echo "$((l + 166)) mouse 500 240"; echo "$((l + 167)) click left 500 240"
      echo "$((l + 178)) click left 300 310"
      echo "$((l + 190)) mouse 400 300"
    } >"$work/slots_input2.txt"
    saveload "$work/slots_input2.txt" "$work/slots_trace.txt" --shot "$((s + 90)):$work/slot_saved.png" \
      --shot "$((l + 22)):$work/slot_screen.png" --shot "$((l + 130)):$work/slot_loaded.png" \
      --shot "$((l + 280)):$work/slot_reloaded.png"
    st=$work/slots_trace.txt
    for want in 'saveload open save page 0 slot 0' 'dialog open kind 6 dlg_save.bmp' 'title load screen' \
      'saveload open load page 0 slot 3' 'dialog open kind 5 dlg_load.bmp' 'saveload load request save3.sav' \
      'title load save3.sav'; do
      grep -q -a " $want\$" "$st" || problem "the save/load screen run did not trace '$want'"
    done
    saved=$(grep -a -m1 -oP ' save saved save3\.sav at \K\S+' "$st" || true)
    loaded=$(grep -a -m1 -oP ' save loaded save3\.sav at \K\S+' "$st" || true)
    [[ -n $saved && $loaded == "$saved" ]] || problem "slot 3 loaded '${loaded}', the save screen had saved '${saved}'"
    [[ -f $work/slots/save/save3.sav ]] || problem "the save screen wrote no save/save3.sav"
    (($(grep -c -a " save loaded save3\.sav at $saved\$" "$st") == 2)) ||
      problem "F2 over the game did not load slot 3 again: $(grep -a ' save \| saveload ' "$st" | tail -4)"
    # As with the quick load, the loaded game's backlog is empty: its button (412..463 x 578..597)
    # shows disabled there and not in the saving run. The rest is the same.
    for shot in slot_saved slot_loaded slot_reloaded; do
      [[ -f $work/$shot.png ]] || { problem "no shot $shot.png"; continue; }
      convert "$work/$shot.png" -fill black -draw 'rectangle 412,578 463,597' "$work/${shot}_masked.png"
    done
    for shot in slot_loaded slot_reloaded; do
      [[ -f $work/${shot}_masked.png && -f $work/slot_saved_masked.png ]] || continue
      n=$(compare -metric AE "$work/slot_saved_masked.png" "$work/${shot}_masked.png" null: 2>&1 || true)
      [[ $n == 0 ]] || problem "the page loaded from slot 3 ($shot) differs from the saved one in $n pixels"
    done
    # The thumbnail's pixel (20, 10) samples the scene at (157, 80); slot 3 shows it under the
    # selected slot's fill of (128, 128, 255) at alpha 128.
    if [[ -f $work/slot_saved.png && -f $work/slot_screen.png ]]; then
      read -r r g b <<<"$(pixel "$work/slot_saved.png" 157 80)"
      want="$(((r * 127 + 128 * 128) / 255)) $(((g * 127 + 128 * 128) / 255)) $(((b * 127 + 255 * 128) / 255))"
      got=$(pixel "$work/slot_screen.png" 436 216)
      near "$want" "$got" 4 || problem "slot 3's thumbnail at (436, 216): $got, the saved scene gives $want"
    fi
  fi
fi

# SaveRun on the path of the first choice's second answer (やめる): the script start mode with
# clicks reaches the choice (found by a first run), a click takes やめる (its row at y 490..510),
# two clicks end its page, SaveRun opens the save screen over the game; a click off every slot
# does nothing there, the right button leaves it, and the game goes on back to [迷い].
script_clicks() {  # script_clicks BEFORE: a click every 12 frames from frame 20, up to BEFORE
  echo "0 mouse 100 465"
  for ((f = 20; f < $1 && f < 500; f += 12)); do echo "$f click left 100 465"; done
}
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
script_clicks 500 >"$work/saverun_input.txt"
"$app" --headless --install-dir "$work/game" --script main.txt --input "$work/saverun_input.txt" --frames 500 \
  --trace "$work/saverun_probe.txt" >/dev/null 2>&1 || problem "the SaveRun probe run failed"
c=$(grep -m1 -a ' choice shown 2$' "$work/saverun_probe.txt" | cut -d' ' -f1 || true)
if [[ -z $c ]]; then
  problem "the script start mode with clicks never showed the first choice"
else
  {
    script_clicks "$c"
    echo "$((c + 3)) mouse 100 500"; echo "$((c + 4)) click left 100 500"
    for k in 1 2 3; do echo "$((c + 4 + k * 12)) click left 100 100"; done
    echo "$((c + 70)) click right 400 300"
  } >"$work/saverun_input.txt"
  rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
  "$app" --headless --install-dir "$work/game" --script main.txt --input "$work/saverun_input.txt" --frames $((c + 130)) \
    --trace "$work/saverun.txt" >/dev/null 2>&1 || problem "the SaveRun run failed"
  sr=$work/saverun.txt
  grep -q -a ' choice taken 1 やめる$' "$sr" || problem "the click on the second row did not take やめる"
  opened=$(grep -m1 -a ' saveload open save page 0 slot 0$' "$sr" | cut -d' ' -f1 || true)
  closed=$(grep -m1 -a ' saveload closed$' "$sr" | cut -d' ' -f1 || true)
  grep -q -a ' SaveRun() -> 3$' "$sr" || problem "SaveRun did not open the save screen: $(grep -a 'SaveRun' "$sr" | head -2)"
  [[ -n $opened && -n $closed ]] || problem "the save screen of SaveRun did not open and close"
  grep -q -a ' dialog open ' "$sr" && problem "a click off the slots opened a question"
  awk -v from="${closed:-999999}" '$1 >= from && / script jump main\.txt:迷い -> / { found = 1 } END { exit !found }' "$sr" ||
    problem "the game did not go on to [迷い] after the save screen of SaveRun"
fi

# --- the title ---------------------------------------------------------------------------------
# The end of the first play set "g_extra" (kept in option.dat): the title offers おまけ (record
# 4, 300,474), which a fresh install does not show. A click on it opens the extras menu, whose
# three buttons take the main menu's first places, record 4's place showing the title picture;
# a right click goes back to the main menu. The pointer rests away from every button.
t=$menu_frame
printf '0 mouse 100 100\n' >"$work/title_fresh.txt"
{ echo "0 mouse 100 100"; echo "$((t + 12)) click left 400 494"; echo "$((t + 50)) click right 100 100"; } >"$work/title_input.txt"
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
"$app" --headless --install-dir "$work/game" --frames $((t + 11)) --input "$work/title_fresh.txt" --seed 1 \
  --shot "$((t + 10)):$work/title_fresh.png" >/dev/null 2>&1 || problem "the run to a fresh title failed"
"$app" --headless --install-dir "$work/played" --frames $((t + 80)) --input "$work/title_input.txt" --seed 1 \
  --trace "$work/title_trace.txt" --shot "$((t + 10)):$work/title_extra.png" --shot "$((t + 40)):$work/title_extras.png" \
  >/dev/null 2>&1 || problem "the run on the title after a play failed"
tt=$work/title_trace.txt
awk '/ title extras menu$/ { e = 1 } e && / title menu$/ { m = 1 } END { exit !m }' "$tt" ||
  problem "おまけ did not open the extras menu, or the right click did not go back: $(grep -a ' title ' "$tt" | tr '\n' ';')"
if [[ -f $work/title_fresh.png && -f $work/title_extra.png && -f $work/title_extras.png ]]; then
  [[ $(pixel "$work/title_fresh.png" 400 494) != "$(pixel "$work/title_extra.png" 400 494)" ]] ||
    problem "the title after a play shows no おまけ button at (400, 494)"
  [[ $(pixel "$work/title_fresh.png" 400 350) == "$(pixel "$work/title_extra.png" 400 350)" ]] ||
    problem "はじめから at (400, 350) differs between a fresh title and the title after a play"
  [[ $(pixel "$work/title_fresh.png" 400 494) == "$(pixel "$work/title_extras.png" 400 494)" ]] ||
    problem "the extras menu shows something at record 4's place (400, 494)"
fi

# --- config screen ----------------------------------------------------------------------------
# Esc (the sample's コンフィグ key) on the first page opens the config screen over the game; a
# click on 右クリック設定 (record 8 of system3-1.lib, 230,150 96 × 24) makes the right button open
# it, a click on the music bar's fourth step (x 356 + 30 × 3, y 431) sets the music level to 3 and
# the volumes are applied at once; the bar then shows four steps, not nine; the right button
# closes the screen, "option.dat" is written and the first page goes on revealing. The next run
# on the same folder starts with the music level 3 and its right button opens the screen. (With
# an input script the click waits wait for clicks: the runs end by their frame count.)
rm -rf "$work/configured" && cp -r "$work/sample" "$work/configured"
printf '%s\n' '110 key down Esc' '110 key up Esc' '140 click left 278 162' '155 click left 451 436' \
  '180 click right 400 300' >"$work/config_input.txt"
"$app" --headless --install-dir "$work/configured" --script main.txt --frames 200 --input "$work/config_input.txt" \
  --trace "$work/config_trace.txt" --shot "150:$work/config_before.png" --shot "170:$work/config_after.png" \
  >"$work/config_out.txt" 2>&1 || problem "the config run failed: $(tail -3 "$work/config_out.txt")"
ct=$work/config_trace.txt
for line in 'config open over the game' 'config options 3=1' 'config options 16=3' \
  'sound applying volumes: master 9 music 3 effects 9 voice 9, mutes 0 0 0 0' 'config closed' 'saved sys/option.dat'; do
  grep -q -a " $line\$" "$ct" || problem "the config run did not trace '$line'"
done
awk '/ config closed$/ { closed = 1 } closed && / script reveal / { found = 1 } END { exit !found }' "$ct" ||
  problem "the game did not go on after the config screen closed"
if [[ -f $work/config_before.png && -f $work/config_after.png ]]; then
  # The music bar's seventh step (shown at level 8, gone at 3) and its second (shown at both).
  [[ $(pixel "$work/config_before.png" 548 437) != "$(pixel "$work/config_after.png" 548 437)" ]] ||
    problem "the music bar's seventh step did not go at level 3"
  [[ $(pixel "$work/config_before.png" 398 437) == "$(pixel "$work/config_after.png" 398 437)" ]] ||
    problem "the music bar's second step changed at level 3"
else
  problem "the config run took no shots"
fi
printf '110 click right 400 300\n' >"$work/config_input2.txt"
"$app" --headless --install-dir "$work/configured" --script main.txt --frames 130 --input "$work/config_input2.txt" \
  --trace "$work/config_trace2.txt" >"$work/config_out.txt" 2>&1 || problem "the second config run failed: $(tail -3 "$work/config_out.txt")"
grep -q -a '^0 sound applying volumes: master 9 music 3 ' "$work/config_trace2.txt" ||
  problem "the next run did not start with the music level 3 of option.dat"
grep -q -a ' config open over the game$' "$work/config_trace2.txt" ||
  problem "the next run's right button did not open the config screen (option 3 from option.dat)"

# From the title: コンフィグ (record 3 of system4.lib, 300,426) opens the config screen over the
# title; 確認なし (record 6, 230,120) turns the confirmations off, 戻る (record 19, 470,566)
# closes it, and the title's menu shows again.
{ echo "0 mouse 100 100"; echo "$((t + 12)) click left 400 446"; echo "$((t + 40)) click left 278 132"
  echo "$((t + 55)) click left 518 578"; } >"$work/title_config.txt"
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
"$app" --headless --install-dir "$work/game" --frames $((t + 110)) --input "$work/title_config.txt" --seed 1 \
  --trace "$work/title_config_trace.txt" >/dev/null 2>&1 || problem "the title's config run failed"
awk '/ title config screen$/ { s = 1 } s && / config open$/ { o = 1 } o && / config options 22=0$/ { c = 1 }
     c && / config closed$/ { d = 1 } d && / title menu$/ { m = 1 } END { exit !m }' "$work/title_config_trace.txt" ||
  problem "title → config → back to the menu did not happen: $(grep -a -e ' title ' -e ' config ' "$work/title_config_trace.txt" | tr '\n' ';')"


# --- the extras gallery ---------------------------------------------------------------------------
# After a play: おまけ → ＣＧ鑑賞 (record 6, 300,330) opens the gallery on its pictures; 夕暮れの橋
# (entry 0 at 78,112) shows ev_hashi.bmp (1200 wide) at its pan record's start, a click pans it
# 400 to the right over 3000 ms, the next click goes back to the grid (its only picture); the
# first tab (record 1, 40,20) leads to the scenes, whose 橋の上で replays kaisou_hashi.txt as a
# game; its end (<TitleReturn>) brings the gallery back on the scenes, and a right click there
# closes it into the title's extras menu.
# A horizontal gradient line of pictures.txt at (x, y): "R G B".
hgradient_at() {  # NAME X
  awk -v x="$2" -v line="$(grep -m1 "^$1 " "$src/sample/pictures.txt")" '
  function hex(s) { s = toupper(s); return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
  BEGIN {
    n = split(line, f, /[ \t]+/)
    for (i = 3; i <= n; i++) { split(f[i], kv, "="); v[kv[1]] = kv[2] }
    split(v["size"], s, "x"); t = x / (s[1] - 1)
    for (c = 0; c < 3; c++) {
      a = hex(substr(v["from"], 2 * c + 1, 2)); b = hex(substr(v["to"], 2 * c + 1, 2))
      printf "%d%s", int(a + (b - a) * t + 0.5), c < 2 ? " " : "\n"
    }
  }'
}
# The gallery's places: an entry's centre (i 0 to 11).
entry_at() { echo "$((78 + 168 * ($1 % 4) + 72)) $((112 + 129 * ($1 / 4) + 54))"; }
to_gallery() {  # the title's おまけ, then ＣＧ鑑賞
  echo "0 mouse 100 100"; echo "$((t + 12)) click left 400 494"; echo "$((t + 50)) click left 400 350"
}
{
  to_gallery
  echo "$((t + 90)) click left $(entry_at 0)"
  echo "$((t + 120)) click left 400 300"
  echo "$((t + 240)) click left 400 300"
  echo "$((t + 280)) click left 60 30"
  echo "$((t + 320)) click left $(entry_at 0)"
  for ((i = 0; i < 30; i++)); do echo "$((t + 400 + i * 12)) click left 400 300"; done
  echo "$((t + 850)) click right 400 300"
} >"$work/gallery_input.txt"
rm -rf "$work/game" && cp -r "$work/played" "$work/game"
"$app" --headless --install-dir "$work/game" --frames $((t + 900)) --input "$work/gallery_input.txt" --seed 1 \
  --trace "$work/gallery_trace.txt" --shot "$((t + 108)):$work/gallery_view.png" \
  --shot "$((t + 230)):$work/gallery_panned.png" >/dev/null 2>&1 || problem "the gallery run failed"
gt=$work/gallery_trace.txt
# The steps, in this order.
steps=('title gallery 0' 'gallery open pictures page 1' 'gallery view ev_hashi.bmp (pans)'
  'gallery pan ev_hashi.bmp 0,0 -> 400,0 3000 ms' 'gallery grid' 'gallery sub-mode scenes page 1'
  'gallery scene kaisou_hashi.txt' 'script load kaisou_hashi.txt' 'script game end: back to the extras gallery'
  'gallery open scenes page 1' 'gallery closed' 'title open extras' 'title extras menu')
missing=$(printf '%s\n' "${steps[@]}" | awk 'NR == FNR { want[++n] = $0; next }
  k < n && index($0, " " want[k + 1]) && substr($0, length($0) - length(want[k + 1]) + 1) == want[k + 1] { k++ }
  END { if (k < n) print want[k + 1] }' - "$gt")
[[ -z $missing ]] || problem "the gallery run did not reach '$missing': $(grep -a -e ' gallery ' -e ' title ' "$gt" | tr '\n' ';')"
bad=$(grep -a ' error-log ' "$gt" | grep -av -e ' : =\+$' -e ' : 【Read】 [^ ]* 読込$' || true)
bad+=$(grep -a -e ' message-box ' -e '^[0-9]* error ' -e ' script error: ' "$gt" || true)
[[ -z $bad ]] || problem "errors during the gallery run:"$'\n'"$bad"
# The view at the pan's start shows ev_hashi.bmp from x 0, at its end from x 400.
for shot in "gallery_view 100" "gallery_panned 500"; do
  read -r name x <<<"$shot"
  [[ -f $work/$name.png ]] || { problem "no shot $name.png"; continue; }
  want=$(hgradient_at ev_hashi.bmp "$x") got=$(pixel "$work/$name.png" 100 100)
  near "$want" "$got" 3 || problem "$name at (100, 100): $got, ev_hashi.bmp has $want at x $x"
done

# Only pictures seen open: with ev_yuki.bmp unseen (its flag, bit 1 of the first of the 126
# picture-seen bytes that end option.dat, cleared) 雪の駅 shows its frame and no thumbnail and a
# click on it opens nothing; 夜空 ("閲覧済みのみ表示") shows bg_yoru.png and skips bg_sora.bmp,
# which is no event picture and never seen.
rm -rf "$work/game" && cp -r "$work/played" "$work/game"
opt=$work/game/sys/option.dat
at=$(($(stat -c %s "$opt") - 126))
flags=$(od -An -tu1 -j "$at" -N1 "$opt" | tr -d ' ')
printf "\\$(printf %03o $((flags & ~2)))" | dd of="$opt" bs=1 seek="$at" conv=notrunc status=none
{
  to_gallery
  echo "$((t + 90)) click left $(entry_at 1)"
  echo "$((t + 130)) click left $(entry_at 2)"
  echo "$((t + 170)) click left 400 300"
} >"$work/unseen_input.txt"
"$app" --headless --install-dir "$work/game" --frames $((t + 200)) --input "$work/unseen_input.txt" --seed 1 \
  --trace "$work/unseen_trace.txt" --shot "$((t + 80)):$work/gallery_grid.png" >/dev/null 2>&1 ||
  problem "the gallery run with a picture unseen failed"
ut=$work/unseen_trace.txt
((flags & 2)) || problem "the play did not mark ev_yuki.bmp seen (flags $flags)"
grep -q -a ' gallery view ev_yuki.bmp' "$ut" && problem "雪の駅 opened with ev_yuki.bmp unseen"
awk '/ gallery view bg_yoru.png$/ { v = 1; next } v && / gallery view / { bad = 1 } v && / gallery grid$/ { g = 1; exit } END { exit !(g && !bad) }' "$ut" ||
  problem "夜空 did not show bg_yoru.png alone: $(grep -a ' gallery ' "$ut" | tr '\n' ';')"
if [[ -f $work/gallery_grid.png ]]; then
  read -r x y <<<"$(entry_at 1)"
  near "$(gradient_at cg_view.bmp "$x" "$y")" "$(pixel "$work/gallery_grid.png" "$x" "$y")" 3 ||
    problem "雪の駅's place at ($x, $y) shows more than its frame: $(pixel "$work/gallery_grid.png" "$x" "$y")"
  read -r x y <<<"$(entry_at 0)"
  near "$(gradient_at cg_view.bmp "$x" "$y")" "$(pixel "$work/gallery_grid.png" "$x" "$y")" 3 &&
    problem "夕暮れの橋 at ($x, $y) shows no thumbnail"
fi

# --- keyboard-only play -----------------------------------------------------------------------
# The whole sample from the keyboard, without one mouse event: Down and Enter choose はじめから;
# then, every $period frames, Down and Enter (on the game screen Down only moves a choice's
# highlight: the first answer of each choice, the left region of the station). The tarot: Right
# goes round the obtained cards in slot order (the first press shows the first one), Enter asks,
# Left and Enter answer yes. On a page after the tarot F1 opens the save screen: Down shows the
# focus on slot 0, Enter asks, Left and Enter save; Esc leaves. Some pages later F2 opens the
# load screen and the same keys load that save, and the play goes on to the end, back at the
# title. Probe runs find the frames: the tarot's, then the pages the save and the load come on.
key() { echo "$1 key down $2"; echo "$(($1 + ${3:-0})) key up $2"; }
keys_input() {  # keys_input TAROT RIGHTS SAVE LOAD (0: none)
  local t=$1 r=$2 s=$3 l=$4 f i k
  {
    key $((menu_frame + 2)) Down
    key $((menu_frame + 3)) Enter 1
    for ((i = 0; i < 160; i++)); do
      f=$((start + 16 + i * period))
      ((t > 0 && f > t && f <= t + 66)) && continue
      ((s > 0 && f > s && f <= s + 80)) && continue
      ((l > 0 && f > l && f <= l + 80)) && continue
      key $f Down
      key $((f + 1)) Enter 1
    done
    if ((t > 0)); then
      for ((k = 0; k < r; k++)); do key $((t + 20 + 2 * k)) Right; done
      key $((t + 30)) Enter 1; key $((t + 44)) Left; key $((t + 46)) Enter 1
    fi
    if ((s > 0)); then
      key $((s + 2)) F1 1; key $((s + 24)) Down; key $((s + 26)) Enter 1
      key $((s + 38)) Left; key $((s + 40)) Enter 1; key $((s + 54)) Esc 1
    fi
    if ((l > 0)); then
      key $((l + 2)) F2 1; key $((l + 24)) Down; key $((l + 26)) Enter 1
      key $((l + 38)) Left; key $((l + 40)) Enter 1
    fi
  } | sort -n -s -k1,1 >"$work/keys_input.txt"
}
keys_run() {  # keys_run TRACE [--shot ...]
  local trace=$1
  shift
  rm -rf "$work/keys" && cp -r "$work/sample" "$work/keys"
  "$app" --headless --install-dir "$work/keys" --frames $((start + 16 + 160 * period + 60)) --input "$work/keys_input.txt" \
    --seed 1 --trace "$trace" "$@" >/dev/null 2>&1 || problem "the keyboard-only run failed"
}
# The click wait the play stands at N waits after the first line matching PATTERN.
wait_after() {  # TRACE PATTERN N
  awk -v pat="$2" -v n="$3" '$0 ~ pat { on = 1; next } on && / KW\(\) -> 1$/ && --n == 0 { print $1; exit }' "$1"
}
keys_input 0 0 0 0
keys_run "$work/keys_probe.txt"
tarot=$(grep -m1 -a ' tarot arrangement ' "$work/keys_probe.txt" || true)
if [[ -z $tarot ]]; then
  problem "the keyboard-only play never reached the tarot"
else
  t=${tarot%% *}
  read -ra arrangement <<<"${tarot#* tarot arrangement }"
  # Right presses: the first shows the first obtained card, each next one the next.
  rights=0 n=0
  for i in "${!arrangement[@]}"; do
    [[ ${arrangement[$i]} == *x ]] && continue
    n=$((n + 1))
    [[ ${arrangement[$i]} == 0 ]] && rights=$n
  done
  ((rights > 0)) || problem "the tarot's entry 0 is not among the obtained cards: $tarot"
  keys_input "$t" "$rights" 0 0
  keys_run "$work/keys_probe.txt"
  s=$(wait_after "$work/keys_probe.txt" ' tarot chosen ' 2)
  keys_input "$t" "$rights" "${s:-0}" 0
  keys_run "$work/keys_probe.txt"
  l=$(wait_after "$work/keys_probe.txt" ' saveload closed$' 5)
  if [[ -z $s || -z $l ]]; then
    problem "the keyboard-only play found no page for its save (${s:-none}) or its load (${l:-none})"
  else
    keys_input "$t" "$rights" "$s" "$l"
    keys_run "$work/keys_trace.txt" --shot "$((s + 26)):$work/keys_focus.png"
    kt=$work/keys_trace.txt
    grep -q -a -i -E '^[0-9]+(ms)? +(mouse|move|click|rclick|press|release|wheel) ' "$work/keys_input.txt" &&
      problem "the keyboard-only input has pointer events"
    grep -q -a -E ' input (left|right|middle)-| input wheel ' "$kt" && problem "the keyboard-only run saw pointer input"
    kend=$(grep -m1 -a ' script game end: back to the title$' "$kt" | cut -d' ' -f1 || true)
    [[ -n $kend ]] || problem "the keyboard-only play did not reach the end of the game"
    kfirst=$work/keys_first.txt
    awk -v end="${kend:-999999}" '$1 <= end' "$kt" >"$kfirst"
    for want in 'title new game' 'choice taken 0 行く' 'tarot chosen slot [0-5] entry 0' 'saveload open save page 0 slot 0' \
      'dialog open kind 6 dlg_save.bmp' 'save saved save0.sav at \S+' 'saveload open load page 0 slot 0' \
      'dialog open kind 5 dlg_load.bmp' 'save loaded save0.sav at \S+' 'choice taken region 0 駅の外'; do
      grep -q -a -P " $want\$" "$kfirst" || problem "the keyboard-only play did not trace '$want'"
    done
    saved=$(grep -a -m1 -oP ' save saved save0\.sav at \K\S+' "$kfirst" || true)
    loaded=$(grep -a -m1 -oP ' save loaded save0\.sav at \K\S+' "$kfirst" || true)
    [[ -n $saved && $saved == "$loaded" ]] || problem "the keyboard-only play loaded at '$loaded', it saved at '$saved'"
    awk -v end="${kend:-0}" '$1 >= end && / title menu$/ { found = 1 } END { exit !found }' "$kt" ||
      problem "the keyboard-only play did not come back to the title's menu"
    bad=$(grep -a ' error-log ' "$kfirst" | grep -av -e ' : =\+$' -e ' : 【Read】 [^ ]* 読込$' || true)
    [[ -z $bad ]] || problem "error-log lines during the keyboard-only play:"$'\n'"$bad"
    # The save screen's focus frame on slot 0 (record 1 of system5-1.lib: 60,110, 324 × 76), two
    # frames after Down: yellow two pixels outside its left edge.
    if [[ -f $work/keys_focus.png ]]; then
      got=$(pixel "$work/keys_focus.png" 58 148)
      near "$got" "255 214 0" 2 || problem "the save screen's focus frame: $got at (58, 148), yellow expected"
    else
      problem "the keyboard-only run took no shot of the save screen"
    fi
  fi
fi

# --- backlog ----------------------------------------------------------------------------------
# Home on the game screen opens the backlog at the newest page, over the darkened scene; Page Up
# goes back to the oldest, and the pages show in the order they were cleared, each starting with
# its first text run of the script; ひより's pages show her plate and a voice button, whose click
# plays her voice again; Page Down past the newest page closes it and the game goes on.
# In the script start mode the first page shows after the opening fade and op.mpg (frame 100).
{
  echo "0 mouse 400 300"
  for ((i = 0; i < 21; i++)); do echo "$((100 + i * period)) click left 400 300"; done
  echo "380 key down Home"; echo "380 key up Home"
  for ((i = 0; i < 6; i++)); do echo "$((384 + i * 2)) key down PageUp"; echo "$((384 + i * 2)) key up PageUp"; done
} >"$work/backlog_input.txt"
rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
"$app" --headless --install-dir "$work/game" --script main.txt --frames 440 --input "$work/backlog_input.txt" --seed 1 \
  --trace "$work/backlog_trace.txt" --shot "400:$work/backlog.png" >"$work/backlog_out.txt" 2>&1 ||
  problem "the backlog run failed: $(tail -3 "$work/backlog_out.txt")"
bl=$work/backlog_trace.txt
open_frame=$(grep -a -m1 -oP '^\d+(?= backlog open \d+ pages$)' "$bl" || true)
if [[ -z $open_frame ]]; then
  problem "Home did not open the backlog: $(grep -a ' action 15 ' "$bl" | head -2)"
else
  pages=$(grep -a -m1 -oP ' backlog open \K\d+' "$bl")
  # Every window cleared before Home held text: one page each.
  cleared=$(awk -v open="$open_frame" '$1 < open' "$bl" | grep -a -c ' WinClear() -> 0$' || true)
  ((pages >= 3 && pages == cleared)) || problem "the backlog opened with $pages pages after $cleared cleared windows"
  grep -q -a "^$open_frame backlog page $((pages - 1)) at 40 " "$bl" || problem "the backlog did not open at its newest page"
  # The first text run of each page, as the script traced it, oldest first.
  mapfile -t want < <(awk -v open="$open_frame" '$1 >= open { exit }
    / script text "/ { t = $0; sub(/^[0-9]+ script text "/, "", t); sub(/"$/, "", t); sub(/^ +/, "", t); if (t != "" && first == "") first = t }
    / WinClear\(\) -> 0$/ { print first; first = "" }' "$bl")
  # The pages shown once Page Up reached the oldest.
  top=$(grep -a -m1 -oP '^\d+(?= backlog scroll 0$)' "$bl" || true)
  mapfile -t shown < <(grep -a -P "^$top backlog page \d+ at " "$bl" | sed -E 's/^[0-9]+ backlog page ([0-9]+) at [0-9]+ \[[^]]*\] /\1 /')
  ((${#shown[@]} == pages)) || problem "after Page Up the backlog showed ${#shown[@]} of its $pages pages (all fit)"
  for i in "${!shown[@]}"; do
    n=${shown[$i]%% *} text=${shown[$i]#* }
    [[ $n == "$i" && -n ${want[$i]:-} && $text == "${want[$i]}"* ]] ||
      problem "backlog row $i shows page $n '$text', want page $i starting '${want[$i]:-}'"
  done
  # A second run, the same up to the backlog (the runs are deterministic), shoots ひより's last
  # page before Home on the game screen and goes on in the backlog: a click on her first
  # page's voice button, then Page Down through the pages and once more past the newest.
  speaker_frame=$(awk -v open="$open_frame" '$1 < open' "$bl" | grep -a ' script speaker "ひより"$' | tail -1 | cut -d' ' -f1)
  plate_y=$(grep -a -m1 -oP "^$top backlog page \d+ at \K\d+(?= \[ひより\])" "$bl" || true)
  if [[ -z $speaker_frame || -z $plate_y ]]; then
    problem "no page of ひより before Home, or none shown in the backlog"
  else
    {
      cat "$work/backlog_input.txt"
      echo "404 mouse 47 $((plate_y + 3))"; echo "406 click left 47 $((plate_y + 3))"
      for ((i = 0; i <= pages; i++)); do echo "$((410 + i * 2)) key down PageDown"; echo "$((410 + i * 2)) key up PageDown"; done
    } >"$work/backlog_input2.txt"
    rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
    "$app" --headless --install-dir "$work/game" --script main.txt --frames 440 --input "$work/backlog_input2.txt" --seed 1 \
      --trace "$work/backlog_trace2.txt" --shot "$((speaker_frame + 10)):$work/backlog_game.png" --shot "378:$work/before_backlog.png" \
      >"$work/backlog_out.txt" 2>&1 || problem "the second backlog run failed: $(tail -3 "$work/backlog_out.txt")"
    bl2=$work/backlog_trace2.txt
    # Her plate in the backlog is the very plate the window showed (window 0 at 0,400, the plate
    # 7 lower), not darkened; the scene under the backlog is (half the colour of the game's).
    if [[ -f $work/backlog.png && -f $work/backlog_game.png && -f $work/before_backlog.png ]]; then
      in_game=$(pixel "$work/backlog_game.png" 170 425) in_backlog=$(pixel "$work/backlog.png" 170 $((plate_y + 18)))
      [[ $in_game == "$in_backlog" ]] || problem "ひより's plate in the backlog shows $in_backlog at (170, $((plate_y + 18))), the window's plate $in_game"
      read -ra g <<<"$(pixel "$work/before_backlog.png" 700 200)"
      read -ra d <<<"$(pixel "$work/backlog.png" 700 200)"
      for c in 0 1 2; do
        ((d[c] * 2 - g[c] <= 4 && g[c] - d[c] * 2 <= 4)) || { problem "the scene under the backlog: ${d[*]} at (700, 200), half of the game's ${g[*]} expected"; break; }
      done
    fi
    replay=$(grep -a -m1 -oP '^\d+(?= backlog voice replay page \d+$)' "$bl2" || true)
    if [[ -z $replay ]]; then
      problem "the click on ひより's voice button replayed nothing"
    else
      awk -v f="$replay" '$1 >= f && / sound play 5 v_hiyori[^ ]*\.ogg$/ { found = 1 } END { exit !found }' "$bl2" ||
        problem "the voice button's replay played no voice of ひより on channel 5"
    fi
    closed=$(grep -a -m1 -oP '^\d+(?= backlog close$)' "$bl2" || true)
    if [[ -z $closed ]]; then
      problem "Page Down past the newest page did not close the backlog"
    else
      (($(awk -v f="$closed" '$1 < f' "$bl2" | grep -a -c ' backlog scroll ') >= 2 * (pages - 1))) ||
        problem "the backlog closed before Page Down reached its newest page"
      grep -q -a "^$closed sound play sys2 cancel.ogg$" "$bl2" || problem "the backlog closed without cancel.ogg"
      awk -v f="$closed" '$1 >= f && / task-start CGameMain::/ { found = 1 } END { exit !found }' "$bl2" ||
        problem "the game did not go on after the backlog closed"
    fi
  fi
fi
exit $fail
