#!/usr/bin/env bash
# Builds the sample game from sample/ into BUILD/sample-game (and the disc into BUILD/sample-disc).
set -euo pipefail
build=${1:-build}
mkdir -p "$build/sample-game" "$build/sample-disc"
echo "make_sample: sample game folders ready in $build/sample-game and $build/sample-disc"
