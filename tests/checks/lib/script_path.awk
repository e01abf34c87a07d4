# Walks a script (UTF-8 source, as in sample/script/) along a path of labels and prints what a
# play on that path meets, one item a line:
#   kw LINE        a click wait, with its line in the file
#   jump LABEL     a Jump or a taken If to the next label of the path
#   error TEXT     the path does not fit the script
# The path comes from the script's own marked comment block:
#   /* sample_play: ...
#   path: LABEL LABEL ...
#   */
# The walk starts after the path's first label. A label the walk runs into must be the next one
# of the path, and so must the label of a Jump; an If goes there when
# its label is the next one and falls through otherwise; the walk ends at <TitleReturn> or at the
# end of the file. A choice (<SltRun>) takes its first used slot, as a play whose clicks fall on
# the choice list's first row does, and goes on at that slot's label like a Jump; the tarot is a
# stand-in and falls through to the next line, as the engine runs it today. A region choice
# (<SltMaskRun>) goes on at region 0's label: the sample's clicks fall on its left half. Comments are left out as the engine leaves them out. Run with
# LC_ALL=C: the delimiters are ASCII and never part of a UTF-8 character.

function fail(text) { print "error " text; failed = 1 }

function first_argument(args,   a) {
  split(args, a, ",")
  return a[1]
}

{
  line = $0
  # The marked block: its path line, read before the block is dropped as a comment.
  if (!in_comment && line ~ /^\/\* sample_play:/) in_path_block = 1
  if (in_path_block && line ~ /^path:/) {
    sub(/^path:[ \t]*/, "", line)
    path_count = split(line, path, /[ \t]+/)
    line = ""
  }
  if (in_path_block && $0 ~ /\*\//) in_path_block = 0

  # Comments out: /* ... */ (over lines), then // to the end of the line.
  text = ""
  while (line != "") {
    if (in_comment) {
      end = index(line, "*/")
      if (!end) { line = ""; break }
      line = substr(line, end + 2)
      in_comment = 0
      continue
    }
    open_block = index(line, "/*")
    open_line = index(line, "//")
    if (open_line && (!open_block || open_line < open_block)) { text = text substr(line, 1, open_line - 1); break }
    if (open_block) { text = text substr(line, 1, open_block - 1); line = substr(line, open_block + 2); in_comment = 1; continue }
    text = text line
    break
  }

  # Labels and commands, in order; a ">" inside parentheses does not end a command.
  n = length(text)
  for (i = 1; i <= n; i++) {
    c = substr(text, i, 1)
    if (c == "[") {
      close_at = index(substr(text, i), "]")
      if (!close_at) break
      count++
      kind[count] = "label"
      value[count] = substr(text, i + 1, close_at - 2)
      at[count] = NR
      if (!(value[count] in label_token)) label_token[value[count]] = count
      i += close_at - 1
    } else if (c == "<") {
      depth = 0
      for (j = i + 1; j <= n; j++) {
        d = substr(text, j, 1)
        if (d == "(") depth = 1
        else if (d == ")") depth = 0
        else if (d == ">" && !depth) break
      }
      count++
      kind[count] = "command"
      value[count] = substr(text, i + 1, j - i - 1)
      at[count] = NR
      i = j
    }
  }
}

END {
  if (!path_count) { fail("no \"path:\" line in a /* sample_play: */ block"); exit 1 }
  for (p = 1; p <= path_count; p++)
    if (!(path[p] in label_token)) fail("path label [" path[p] "] is not in the script")
  if (failed) exit 1
  t = label_token[path[1]]
  next_label = 2
  for (steps = 0; ++t <= count && steps < 100000; steps++) {
    if (kind[t] == "label") {
      if (next_label > path_count || value[t] != path[next_label]) {
        fail("the walk goes on into [" value[t] "] at line " at[t] ", the path at [" (next_label <= path_count ? path[next_label] : "(its end)") "]")
        exit 1
      }
      next_label++
      continue
    }
    name = value[t]
    sub(/^[ \t]+/, "", name)
    args = name
    sub(/[ \t].*$/, "", name)
    sub(/^[^ \t]*[ \t]*/, "", args)
    name = tolower(name)
    if (name == "sltadd") {
      fields = split(args, a, ",")
      slot_label[a[1] + 0] = fields >= 4 ? a[3] : a[2]
    } else if (name == "sltdel") {
      if (args == "") delete slot_label
      else delete slot_label[first_argument(args) + 0]
    } else if (name == "sltrun") {
      target = ""
      for (s = 4; s >= 0; s--) if (s in slot_label) target = slot_label[s]
      if (target == "") continue
      if (next_label > path_count || target != path[next_label]) {
        fail("the choice at line " at[t] " takes [" target "], the path goes on at [" (next_label <= path_count ? path[next_label] : "(its end)") "]")
        exit 1
      }
      print "jump " target
      t = label_token[target]
      next_label++
    } else if (name == "sltmaskadd") {
      fields = split(args, a, ",")
      region_label[a[1] + 0] = fields >= 6 ? a[3] : a[2]
    } else if (name == "sltmaskdel") {
      if (args == "") delete region_label
      else delete region_label[first_argument(args) + 0]
    } else if (name == "sltmaskrun") {
      # The clicks fall on the left half of the screen: region 0 of the sample's mask.
      if (!(0 in region_label)) continue
      target = region_label[0]
      if (next_label > path_count || target != path[next_label]) {
        fail("the region choice at line " at[t] " takes [" target "], the path goes on at [" (next_label <= path_count ? path[next_label] : "(its end)") "]")
        exit 1
      }
      print "jump " target
      t = label_token[target]
      next_label++
    } else if (name == "kw") print "kw " at[t]
    else if (name == "titlereturn") break
    else if (name == "jump") {
      target = first_argument(args)
      if (next_label > path_count || target != path[next_label]) {
        fail("line " at[t] " jumps to [" target "], the path goes on at [" (next_label <= path_count ? path[next_label] : "(its end)") "]")
        exit 1
      }
      print "jump " target
      t = label_token[target]
      next_label++
    } else if (name == "if") {
      target = first_argument(args)
      if (next_label <= path_count && target == path[next_label]) {
        print "jump " target
        t = label_token[target]
        next_label++
      }
    }
  }
  if (next_label <= path_count) fail("the walk never reached path label [" path[next_label] "]")
  exit failed
}
