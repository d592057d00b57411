#!/usr/bin/env bash
# Starts the game window from the release build; arguments go to the game. Without a display the
# game says so and exits 1 (use --headless then).
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./build/release/game/skirmish "$@"
