# Reads a run trace of kagero_ex_app (--trace) and prints each page of a script's click waits,
# one a line, as the message window stood when the wait began:
#   LINE SHOT WX WY HX HY NOVEL VERTICAL
# LINE: the wait's line in the script; SHOT: the frame whose picture shows the page whole (the
# frame of the click that ended the wait: the next script line runs in the frame after it);
# WX WY: <WinPos>; HX HY: the text's start in the window (<WinMsgHome>, or (150, 27), which
# <WinNovel> sets); NOVEL: 1 in the full-screen window; VERTICAL: 1 for vertical text.
# -v script=NAME.txt (default main.txt); -v end=FRAME stops at that frame (default: no end).
function arguments(command) {
  sub(/^[^(]*\(/, "", command)
  sub(/\) -> -?[0-9]+$/, "", command)
  return command
}
BEGIN {
  if (script == "") script = "main.txt"
  prefix = " script " script ":"
  wx = 0; wy = 0; hx = 0; hy = 0; novel = 0; vertical = 0
}
end != "" && $1 + 0 > end + 0 { exit }
index($0, prefix) {
  if (wait && $1 + 0 > wait) {
    print wait_line, $1 - 1, wx, wy, hx, hy, novel, vertical
    wait = 0
  }
  where = $3
  command = $0
  sub(/^[0-9]+ script [^ ]+ /, "", command)
  if (command ~ /^WinPos\(/) { split(arguments(command), a, ","); wx = a[1] + 0; wy = a[2] + 0 }
  else if (command ~ /^WinMsgHome\(/) { split(arguments(command), a, ","); hx = a[1] + 0; hy = a[2] + 0 }
  else if (command ~ /^WinNovel\(/) { novel = toupper(arguments(command)) == "ON"; hx = 150; hy = 27 }
  else if (command ~ /^WinMsgLength\(/) vertical = toupper(arguments(command)) == "ON"
  else if (command ~ /^KW\(\) -> 1$/) {
    split(where, w, ":")
    wait = $1 + 0
    wait_line = w[3]
  }
}
