#!/usr/bin/env bash
# Seeds for registry_fuzz: a few small store files in the text form.
set -euo pipefail
out=$1
printf '; kagero_ex registry\n\n["Software\\\\K\\\\Sub"]\n"INSTALL_PATH"="C:\\\\Games\\\\"\n"INSTALL_TYPE"=dword:00000001\n' >"$out/basic.ini"
printf '["Software\\\\\xe3\x83\x84\xe3\x82\xad"]\n"\xe3\x82\xa2"="\\x85\\x40\\n\\t\\"x\\""\n"" = dword:ffffffff\r\n' >"$out/escapes.ini"
printf '# comment\n["A"]\n["a\\\\b"]\n"v"=""\n' >"$out/keys.ini"
