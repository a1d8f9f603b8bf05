#!/usr/bin/env bash
# The program's "--pack" as the build runs it (tools/pack_content.sh): data/ beside the program
# becomes data.dat and the run ends 0; a link in data/ fails it with exit 1, the reason on
# standard error, and the earlier data.dat kept.
set -u
program=$1
packer=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
check() { if ! eval "$2"; then echo "FAIL: $1"; failures=$((failures + 1)); fi; }
cp "$program" "$scratch/gleamvale"
menu=$'men\xc3\xbc'
mkdir -p "$scratch/data/gui/$menu"
printf 'one' >"$scratch/data/a.txt"
printf 'two' >"$scratch/data/gui/$menu/b.txt"

bash "$packer" "$scratch/gleamvale" >"$scratch/out" 2>&1
code=$?
check "packing exits 0 (got $code; $(cat "$scratch/out"))" '[ "$code" -eq 0 ]'
check "data.dat holds the magic and two entries" \
    '[ "$(head -c 14 "$scratch/data.dat" | od -An -tx1 | tr -d " \n")" = "0600000062727061636b02000000" ]'
check "the run's own folders are removed" '[ ! -e "$scratch/pack-run" ]'

cp "$scratch/data.dat" "$scratch/earlier"
ln -s /etc/hostname "$scratch/data/link.txt"
bash "$packer" "$scratch/gleamvale" >"$scratch/out" 2>&1
code=$?
check "a link fails the pack with 1 (got $code)" '[ "$code" -eq 1 ]'
check "and says why" 'grep -q "link.txt is a symbolic link" "$scratch/out" && grep -q "packing failed" "$scratch/out"'
check "the earlier data.dat is kept" 'cmp -s "$scratch/data.dat" "$scratch/earlier"'
check "no partial archive is left" '[ ! -e "$scratch/data.dat.part" ]'
exit $((failures > 0))
