#!/bin/sh
# Makes sure the build's tools are here: cmake, g++, make, GoogleTest, dtl,
# and patch and git, with which the tests apply the patches of --diff.
# As root it installs what is missing with apt-get; otherwise it says what to install.
# Plain sh: a minimal system has no make yet, and this is what brings it.
set -eu
missing=
need() { missing="$missing${missing:+ }$1"; }
command -v cmake >/dev/null 2>&1 || need cmake
command -v g++ >/dev/null 2>&1 || need g++
command -v make >/dev/null 2>&1 || need make
command -v patch >/dev/null 2>&1 || need patch
command -v git >/dev/null 2>&1 || need git
gtest_lib=
for lib in /usr/lib/*/libgtest.a /usr/lib/libgtest.a; do
    [ -f "$lib" ] && gtest_lib=$lib
done
if [ ! -f /usr/include/gtest/gtest.h ] || [ -z "$gtest_lib" ]; then
    need libgtest-dev
fi
[ -f /usr/include/dtl/dtl.hpp ] || need libdtl-dev
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086 # one word a package
    apt-get install -y -qq $missing
else
    echo "missing build tools: $missing" >&2
    echo "install them as root with: apt-get install $missing" >&2
    exit 1
fi
