#!/usr/bin/env bash
# Shared set-up for ./play and ./test: installs the Debian packages the build needs, then
# configures and builds one build folder. Usage: tools/setup.sh <release|test|levelbot>
# (levelbot: an optimised build of the level bot and the content alone, for its curve)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:?usage: tools/setup.sh <release|test|levelbot>}

# What building and playing the game needs.
packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libepoxy-dev libtinyxml2-dev libutfcpp-dev
    zlib1g-dev libjpeg-dev libpng-dev libgif-dev libvorbis-dev
    libcairo2-dev libfreetype-dev fonts-dejavu-core
    libgl1-mesa-dri libegl-mesa0 libegl1
)
# What only the builds with the tests need (the level bot is one).
if [ "$kind" != release ]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth clang libclang-rt-14-dev
        locales
        imagemagick
        xdotool
        openbox x11-utils
        desktop-file-utils appstream man-db
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "error: apt-get is not available; install these packages by hand: ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "error: not root and sudo is missing; install as root: ${missing[*]}" >&2
            exit 1
        fi
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number tests read text under a decimal-comma locale; a minimal system has none.
if [ "$kind" = test ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Generating the de_DE.UTF-8 locale for the number tests"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# One job cap for the build and the test run: CMAKE_BUILD_PARALLEL_LEVEL, else every core.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

build="$root/build/$kind"
targets=()
case "$kind" in
    release) cmake_args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DBUILD_TESTING=OFF -DGV_WERROR=OFF) ;;
    test)
        cmake_args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" -DGV_SANITIZE=ON -DBUILD_TESTING=ON
            -DGV_WERROR=ON)
        if command -v clang++ >/dev/null 2>&1; then cmake_args+=(-DGV_FUZZ=ON); fi
        ;;
    levelbot)
        cmake_args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DBUILD_TESTING=ON -DGV_WERROR=ON)
        targets=(--target levelbot)
        ;;
    *) echo "error: unknown build kind '$kind'" >&2; exit 1 ;;
esac

cmake -S "$root" -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
# The clang fuzz build of the test tree is one step of the outer build that runs its own build
# inside: it inherits the cap, and runs first and alone so that the two never add up.
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
if grep -q '^build gv_fuzz_build:' "$build/build.ninja" 2>/dev/null; then
    cmake --build "$build" --parallel "$jobs" --target gv_fuzz_build
fi
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
