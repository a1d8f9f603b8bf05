#!/usr/bin/env bash
# The libraries' links, checked against their includes: a library links PUBLIC what its headers
# include (a user of the header needs it too) and PRIVATE what only its sources include (a header
# that no file outside the library includes counts as a source); a link
# that nothing of the library includes is a mistake either way. Our own libraries are matched by
# folder, third-party ones by their headers; links no header names (threads, dl) are not checked.
# Usage: tools/check_links.sh <source root> <link table>
# The table is written by the configure step (build/<kind>/link_table.txt), one library a line:
#   <target>|<folder>|<public links, ;-separated>|<private links, ;-separated>
set -uo pipefail
root=${1:?usage: tools/check_links.sh <source root> <link table>}
table=${2:?usage: tools/check_links.sh <source root> <link table>}
cd "$root" || exit 2

declare -A target_of_folder public private
folders=()
targets=()
while IFS='|' read -r target folder publicLinks privateLinks; do
    [[ -z $target ]] && continue
    targets+=("$target")
    folders+=("$folder")
    target_of_folder[$folder]=$target
    public[$target]=";$publicLinks;"
    private[$target]=";$privateLinks;"
done <"$table"

# The library whose folder holds the path (the longest listed prefix) into REPLY; empty for none.
library_of() {
    local path=$1 length=0 folder
    REPLY=
    for folder in "${folders[@]}"; do
        if [[ $path == "$folder"/* && ${#folder} -gt $length ]]; then
            REPLY=${target_of_folder[$folder]}
            length=${#folder}
        fi
    done
}

# The link a third-party header comes with into REPLY; empty for the standard library and the
# system.
third_party_of() {
    case $1 in
        tinyxml2.h) REPLY=tinyxml2::tinyxml2 ;;
        zlib.h) REPLY=ZLIB::ZLIB ;;
        jpeglib.h | jerror.h) REPLY=JPEG::JPEG ;;
        png.h) REPLY=PNG::PNG ;;
        gif_lib.h) REPLY=GIF::GIF ;;
        SDL*.h | SDL2/*) REPLY=SDL2::SDL2 ;;
        epoxy/*) REPLY=PkgConfig::EPOXY ;;
        vorbis/*) REPLY=PkgConfig::VORBISFILE ;;
        utf8cpp/*) REPLY=utf8cpp ;;
        *) REPLY= ;;
    esac
}

# The links one file's includes need, into the associative array the third argument names.
add_links_of_file() {
    local file=$1 own=$2 header
    local -n into=$3
    while IFS= read -r header; do
        library_of "$header"
        [[ -n $REPLY && $REPLY != "$own" ]] && into[$REPLY]=1
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
    while IFS= read -r header; do
        third_party_of "$header"
        [[ -n $REPLY ]] && into[$REPLY]=1
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1/p' "$file")
}

checked_link() {
    case $1 in Threads::Threads | dl | '') return 1 ;; esac
    return 0
}

# The headers a library offers: those that a file outside it includes. A header only its own
# files include counts with its sources.
declare -A offered
while IFS=: read -r file header; do
    library_of "$header"
    owner=$REPLY
    [[ -z $owner ]] && continue
    library_of "$file"
    [[ $REPLY != "$owner" ]] && offered[$header]=1
done < <(grep -rnE --include='*.h' --include='*.cpp' --exclude-dir=build --exclude-dir=.git \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . |
         sed -n 's|^\./\([^:]*\):[0-9]*:[^"]*"\([^"]*\)".*|\1:\2|p')

problems=0
unused_public=0
public_for_sources=0
shopt -s nullglob
for index in "${!targets[@]}"; do
    target=${targets[$index]}
    folder=${folders[$index]}
    headers=()
    sources=("$folder"/*.cpp "$folder"/Win32/*.cpp)
    for file in "$folder"/*.h "$folder"/Win32/*.h; do
        if [[ -n ${offered[$file]:-} ]]; then headers+=("$file"); else sources+=("$file"); fi
    done
    declare -A by_header=() by_source=()
    for file in "${headers[@]}"; do add_links_of_file "$file" "$target" by_header; done
    for file in "${sources[@]}"; do add_links_of_file "$file" "$target" by_source; done
    IFS=';' read -r -a declared_public <<<"${public[$target]}"
    IFS=';' read -r -a declared_private <<<"${private[$target]}"
    for link in "${declared_public[@]}"; do
        checked_link "$link" || continue
        [[ -n ${by_header[$link]:-} ]] && continue
        if [[ -n ${by_source[$link]:-} ]]; then
            echo "$target: PUBLIC $link, which only its sources include (PRIVATE)"
            ((public_for_sources += 1))
        else
            echo "$target: PUBLIC $link, which nothing of it includes"
        fi
        ((unused_public += 1))
        ((problems += 1))
    done
    for link in "${declared_private[@]}"; do
        checked_link "$link" || continue
        if [[ -n ${by_header[$link]:-} ]]; then
            echo "$target: PRIVATE $link, which its headers include (PUBLIC)"
            ((problems += 1))
        elif [[ -z ${by_source[$link]:-} ]]; then
            echo "$target: PRIVATE $link, which nothing of it includes"
            ((problems += 1))
        fi
    done
    for link in "${!by_header[@]}"; do
        [[ ${public[$target]} == *";$link;"* ]] && continue
        echo "$target: its headers include $link, which it does not link PUBLIC"
        ((problems += 1))
    done
    for link in "${!by_source[@]}"; do
        [[ -n ${by_header[$link]:-} || ${public[$target]} == *";$link;"* || ${private[$target]} == *";$link;"* ]] &&
            continue
        echo "$target: its sources include $link, which it does not link"
        ((problems += 1))
    done
    unset by_header by_source
done

echo "links: ${#targets[@]} libraries, $problems problems ($unused_public PUBLIC links no header uses," \
    "$public_for_sources of them used by sources)"
((problems == 0))
