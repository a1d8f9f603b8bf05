#!/usr/bin/env bash
# Runs one test command (a test program's case, its whole run, a script) in a scratch folder of
# its own, made for it and removed after it; the command's exit code is this script's.
# - XDG_RUNTIME_DIR points into it: test windows of one class and caption find each other through
#   the instance link there, and one that finds another hands over to it as a second start would;
#   with a folder per case, cases running side by side never meet. It is short, as the socket
#   paths inside must stay under the 108 bytes of a Unix socket's name.
# - TMPDIR points into it too, so scratch files a test makes in the temporary folder never meet
#   another case's of the same name.
# - The software rasteriser (llvmpipe) runs as many threads as --gl-threads says (LP_NUM_THREADS),
#   not one for every core: the PROCESSORS of the cases (cmake/Gleamvale.cmake, GV_GL_THREADS)
#   count them, so that ctest's --parallel neither idles nor overloads the machine.
# cmake/Gleamvale.cmake makes it the test programs' launcher (CROSSCOMPILING_EMULATOR, which
# ctest also uses to list their cases) and puts it before the scripts' commands.
# Usage: run_case.sh [--gl-threads=<n>] <command> [<argument>...]
set -u
case ${1:-} in
    --gl-threads=*) export LP_NUM_THREADS=${1#--gl-threads=}; shift ;;
esac
folder=$(mktemp -d "${TMPDIR:-/tmp}/gv.XXXXXX") || exit 1
mkdir -m 700 "$folder/run" "$folder/tmp" || exit 1
export XDG_RUNTIME_DIR="$folder/run" TMPDIR="$folder/tmp"
"$@"
code=$?
rm -rf "$folder"
exit "$code"
