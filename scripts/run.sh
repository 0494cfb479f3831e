#!/usr/bin/env bash
# Installs what building and running the show needs (only what is missing),
# builds the program alone and runs it from the folder that holds data/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
exec build/orvanel2 "$@"
