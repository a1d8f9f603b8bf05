#!/usr/bin/env bash
# The architecture, checked on the sources: only Platform/ (and the tools and tests) include
# SDL, GL, epoxy, Vorbis or POSIX headers, and no folder includes a header of a folder listed
# after it in GV_FOLDERS (dependencies point down).
# Usage: tools/check_includes.sh <source root> <folder>...   (the folders in dependency order)
set -uo pipefail
root=${1:?usage: tools/check_includes.sh <source root> <folder>...}
shift
folders=("$@")
cd "$root" || exit 2

status=0
platform_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL[^/]*\.h|SDL2/|GL/|GLES|EGL/|epoxy/|vorbis/|ogg/|unistd\.h|sys/|pthread\.h|dirent\.h|fcntl\.h|dlfcn\.h|poll\.h|termios\.h|spawn\.h|signal\.h|sched\.h|semaphore\.h|netinet/|arpa/)'

sources=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.inl' 2>/dev/null ||
          find . -name build -prune -o \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print)

# The listed folder a path belongs to (the longest listed prefix), as its index; -1 for none.
folder_index() {
    local path=$1 best=-1 length=0 i
    for i in "${!folders[@]}"; do
        local folder=${folders[$i]}
        if [[ $path == "$folder"/* && ${#folder} -gt $length ]]; then
            best=$i
            length=${#folder}
        fi
    done
    echo "$best"
}

while IFS= read -r file; do
    file=${file#./}
    case $file in Platform/* | tools/* | tests/* | bench/* | build/*) continue ;; esac
    while IFS= read -r hit; do
        echo "$file:$hit: a platform header outside Platform/"
        status=1
    done < <(grep -nE "$platform_headers" "$file" | cut -d: -f1)
done <<<"$sources"

while IFS= read -r file; do
    file=${file#./}
    case $file in tools/* | tests/* | bench/* | build/*) continue ;; esac
    own=$(folder_index "$file")
    ((own < 0)) && continue
    while IFS=: read -r line header; do
        target=$(folder_index "$header")
        if ((target > own)); then
            echo "$file:$line: includes $header, from ${folders[$target]}, which is listed after ${folders[$own]}"
            status=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done <<<"$sources"

if ((status == 0)); then echo "includes: every folder keeps to the architecture"; fi
exit $status
