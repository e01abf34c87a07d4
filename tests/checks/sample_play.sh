#!/usr/bin/env bash
# The sample game plays from its title to its end, headless: a click on the title's test card
# starts a new game at main.txt, clicks take it through every page, and <TitleReturn> brings the
# title back. Checked from the run trace and from shots of the frames:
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
set -euo pipefail
build=$1
src=$2
app=$build/bin/kagero_ex_app
[[ -x $app ]] || { echo "kagero_ex_app is not built"; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick (convert) is missing: tools/install_deps.sh"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The runs write sys/ and save/ into an install folder of their own.
source "$src/tests/checks/lib/fresh_sample.sh"
fresh_sample "$build" "$src" game "$work/sample" "$work/stage"

# A lock folder of our own: the single-instance guard must not see games of other checks.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fail=0
problem() { echo "$*"; fail=1; }

# Clicks on a fixed grid: the first on the test card, then one every $period frames. A page
# still revealing its text takes two (the first shows it whole); a click during a timed wait
# is kept for the frame after it; a click during a screen transition ends the transition (the
# game main is out of the task list meanwhile), so the grid has clicks to spare.
period=12
clicks=130
frames=$((20 + period * clicks + 60))
click_x=100 click_y=465
{
  echo "0 mouse $click_x $click_y"
  for ((i = 0; i < clicks; i++)); do echo "$((20 + i * period)) click left $click_x $click_y"; done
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
        f=$((20 + i * period))
        ((f > tarot_frame && f <= tarot_frame + 66)) || echo "$f click left $click_x $click_y"
      done
      echo "$((tarot_frame + 2)) mouse $cx $cy"
      echo "$((tarot_frame + 20)) click left $cx $cy"
      echo "$((tarot_frame + 34)) click left 300 310"
    } >"$work/input.txt"
  fi
fi

run "$work/trace.txt"
trace=$work/trace.txt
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

grep -q -a '^0 stub CTitle: the title screen is not built yet$' "$trace" || problem "the run did not open on the title stand-in"
grep -q -a ' stub CTitle: the test card starts a new game at main.txt' "$first" || problem "the click on the test card started no game"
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
awk -v end="$end_frame" '$1 >= end && / stub CTitle: the title screen is not built yet$/ { found = 1 } END { exit !found }' "$trace" ||
  problem "the end of the game did not bring the title back"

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
      c=$((20 + i * period))
      ((c < f9)) && echo "$c click left $click_x $click_y"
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

# The mix of the new game's first seconds, written by the null device: silence until the click,
# then ok.ogg, the fade into the game, the opening movie (its tone), then main.txt's looping
# music without a gap to the end of the run; two runs write the same bytes.
printf '0 mouse 400 300\n20 click left 400 300\n' >"$work/click.txt"
for mix in a b; do
  rm -rf "$work/game" && cp -r "$work/sample" "$work/game"
  "$app" --headless --install-dir "$work/game" --frames 160 --input "$work/click.txt" --seed 1 \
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
mix_fade_end=$(grep -m1 -a ' transition CUpdateCross 1000 end$' "$work/mix_a.txt" | cut -d' ' -f1 || echo 0)
((mix_fade_end > 20 && opening >= mix_fade_end && music > opening)) ||
  problem "the opening movie (frame $opening) and the music (frame $music) did not start after the fade into the game (end $mix_fade_end)"
if ((heard == 0)); then
  problem "the mix is silent: ok.ogg was not heard"
else
  # The click is at frame 20 (about 667 ms at 30 frames a second); the tone lasts 120 ms.
  ((first_sound >= 44100 * 600 / 1000)) || problem "the mix has sound before the click (frame $first_sound)"
  ((music > 20 && music_sound > 0)) || problem "main.txt's music was not heard after the opening movie"
  ((last_sound >= 44100 * 5200 / 1000)) || problem "the mix falls silent before the run's end (frame $last_sound)"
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

# --- saves and questions ----------------------------------------------------------------------
# F3 quick-saves on a page, F4 in a new run loads it: the load lands at the saved place and,
# once its text has been revealed again, shows the very pixels the saved run showed there.
# grid N: the play's first N clicks.
grid() { echo "0 mouse 400 300"; for ((i = 0; i < $1; i++)); do echo "$((20 + i * period)) click left 400 300"; done; }
page_frame=$(awk '$1 == 3 { print $3 }' "$work/pages.txt")
if [[ -n $page_frame ]]; then
  # The page's wait ends at the click of frame page_frame; the click before completed its text.
  k=$(((page_frame - 20) / period))  # the clicks before the one that ends the page
  save_at=$((20 + (k - 1) * period + 6))
  # F3 asks the quick-save question first; its yes saves.
  { grid "$k"; echo "$save_at key down F3"; echo "$((save_at + 1)) key up F3"; echo "$((save_at + 12)) click left 300 310"; } >"$work/save_input.txt"
  rm -rf "$work/saved" && cp -r "$work/sample" "$work/saved"
  "$app" --headless --install-dir "$work/saved" --frames $((save_at + 90)) --input "$work/save_input.txt" --seed 1 \
    --trace "$work/save_trace.txt" --shot "$((save_at + 80)):$work/saved.png" >/dev/null 2>&1 || problem "the quick-save run failed"
  saved=$(grep -a -m1 -oP ' save saved saveq\.sav at \K\S+' "$work/save_trace.txt" || true)
  [[ -n $saved ]] || problem "F3 saved nothing: $(grep -a ' save ' "$work/save_trace.txt" | head -3)"
  [[ -f $work/saved/save/saveq.sav ]] || problem "F3 wrote no save/saveq.sav"
  grep -q -a ' dialog open kind 6 dlg_save.bmp$' "$work/save_trace.txt" || problem "F3 asked no quick-save question"
  # A new run from the title: a click starts the game, two pages are clicked through, F4.
  rm -rf "$work/loaded" && cp -r "$work/sample" "$work/loaded" && mkdir -p "$work/loaded/save"
  cp "$work/saved/save/saveq.sav" "$work/loaded/save/" 2>/dev/null || true
  load_at=$((20 + 4 * period + 6))
  { grid 4; echo "$load_at key down F4"; echo "$((load_at + 1)) key up F4"; } >"$work/load_input.txt"
  "$app" --headless --install-dir "$work/loaded" --frames $((load_at + 90)) --input "$work/load_input.txt" --seed 1 \
    --trace "$work/load_trace.txt" --shot "$((load_at + 80)):$work/loaded.png" >/dev/null 2>&1 || problem "the quick-load run failed"
  loaded=$(grep -a -m1 -oP ' save loaded saveq\.sav at \K\S+' "$work/load_trace.txt" || true)
  [[ -n $saved && $loaded == "$saved" ]] || problem "F4 loaded '${loaded}', F3 had saved at '${saved}'"
  if [[ -f $work/saved.png && -f $work/loaded.png ]]; then
    n=$(compare -metric AE "$work/saved.png" "$work/loaded.png" null: 2>&1 || true)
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
  q=$((20 + 4 * period + 6))
  echo "$q key down F10"; echo "$((q + 1)) key up F10"
  echo "$((q + 12)) click left 300 310"
  echo "$((q + 40)) quit"; echo "$((q + 52)) click left 440 310"
  echo "$((q + 80)) quit"; echo "$((q + 92)) click left 300 310"
} >"$work/ask_input.txt"
rm -rf "$work/asked" && cp -r "$work/sample" "$work/asked"
"$app" --headless --install-dir "$work/asked" --frames 600 --input "$work/ask_input.txt" --seed 1 \
  --trace "$work/ask_trace.txt" >/dev/null 2>&1 || problem "the question run failed"
ask=$work/ask_trace.txt
grep -q -a ' dialog open kind 2 dlg_title.bmp$' "$ask" || problem "F10 opened no title-return question"
grep -q -a ' dialog title return: the game ends$' "$ask" || problem "yes to the title-return question did not end the game"
awk '/ dialog title return: the game ends$/ { ended = 1 } ended && / stub CTitle: the title screen is not built yet$/ { found = 1 } END { exit !found }' "$ask" ||
  problem "the title did not come back after the title-return question"
grep -q -a ' quit declined$' "$ask" || problem "no to the quit question did not go on"
grep -q -a ' quit confirmed$' "$ask" || problem "yes to the quit question did not end the run"
last=$(grep -a ' exit 0$' "$ask" | cut -d' ' -f1)
((${last:-600} < 600)) || problem "the run did not end at the quit question's yes"

exit $fail
