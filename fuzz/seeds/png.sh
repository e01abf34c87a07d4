#!/usr/bin/env bash
# Seeds for the PNG decoder: tiny pictures written by our own tool.
set -euo pipefail
"$2/kagero_imgseed" png "$1"
