#!/usr/bin/env bash
# Seeds for the BMP decoder: tiny pictures written by our own tool.
set -euo pipefail
"$2/kagero_imgseed" bmp "$1"
