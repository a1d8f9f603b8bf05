#!/usr/bin/env bash
# Runs one libFuzzer program from a fixed seed: new inputs go to a fresh scratch corpus, the seed
# folder is only read. Usage: run_fuzz.sh <program> <scratch folder> <seed folder> <options...>
set -euo pipefail
program=$1 scratch=$2 seeds=$3
shift 3
rm -rf "$scratch"
mkdir -p "$scratch/corpus"
exec "$program" "$@" "$scratch/corpus" "$seeds"
