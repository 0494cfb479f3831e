#!/usr/bin/env bash
# Sets up, builds and runs the show from the folder that holds data/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/orvanel2 "$@"
