#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the program in the current folder
# (the current folder is where the pupils' records are kept until a teacher chooses another).
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$src/scripts/setup-debian.sh"
# Presets are read from the source folder; the program itself starts in the caller's folder.
(cd "$src" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" --target nibnib)
exec "$src/build/release/src/app/nibnib"
