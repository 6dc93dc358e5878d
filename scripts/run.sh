#!/usr/bin/env bash
# Sets everything up and runs the main job.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${LW_BUILD_DIR:-$root/build}"
bash "$root/scripts/packer-demo.sh" "$build/packer/TARNBOX"
