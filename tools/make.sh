#!/bin/sh
# make, on a machine that may not have it yet: installs what the build
# needs first (make included, which a minimal Debian lacks), then runs
# make in the project's folder with the arguments given.
#   sh tools/make.sh demo
#   sh tools/make.sh check BUILD=build-ci CMAKE_FLAGS=-DZADE_WERROR=ON
set -eu
cd "$(dirname "$0")/.."
sh tools/ensure-deps.sh
exec make "$@"
