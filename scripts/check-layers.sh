#!/usr/bin/env bash
# Fails when a source file includes a header that sits above it.
#
# Layers, lowest first: base, core, app, windows, programs. A layer may
# include its own and lower layers.
#
# Inside core and windows the folders are ranked the same way; a folder may
# include its own and lower folders of its layer:
#   core:    store, fetch, engines, extract, research, harvest, directory, run
#   windows: common, settings, processing, engines, research, harvest, wizard,
#            directory, main
# Tests, benchmarks and fuzzers may include anything.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(base core app windows programs)
core_areas=(store fetch engines extract research harvest directory run)
window_areas=(common settings processing engines research harvest wizard directory main)

# rank <name> <list...>: the position of name in the list, -1 when absent.
rank() {
    local name=$1 i=0
    shift
    for item in "$@"; do
        if [[ $item == "$name" ]]; then echo $i; return; fi
        i=$((i + 1))
    done
    echo -1
}

# The folder of a path inside its layer ("core/run/X.h" -> "run").
area_of() {
    local rest=${1#*/}
    if [[ $rest == */* ]]; then echo "${rest%%/*}"; else echo ""; fi
}

status=0
complain() {
    echo "$1" >&2
    status=1
}

while IFS= read -r -d '' file; do
    own_layer=${file%%/*}
    own=$(rank "$own_layer" "${layers[@]}")
    own_area=$(area_of "$file")
    case $own_layer in
        core) areas=("${core_areas[@]}") ;;
        windows) areas=("${window_areas[@]}") ;;
        *) areas=() ;;
    esac
    own_rank=-1
    if ((${#areas[@]} > 0)); then
        own_rank=$(rank "$own_area" "${areas[@]}")
        if ((own_rank < 0)); then
            complain "$file: folder \"$own_layer/$own_area\" is not ranked in scripts/check-layers.sh"
            continue
        fi
    fi
    while IFS=: read -r line target; do
        target_layer=${target%%/*}
        theirs=$(rank "$target_layer" "${layers[@]}")
        if ((theirs > own)); then
            complain "$file:$line: includes \"$target\" from a higher layer ($target_layer)"
            continue
        fi
        if [[ $target_layer != "$own_layer" ]] || ((${#areas[@]} == 0)); then continue; fi
        target_area=$(area_of "$target")
        their_rank=$(rank "$target_area" "${areas[@]}")
        if ((their_rank < 0)); then
            complain "$file:$line: includes \"$target\" from a folder that is not ranked"
        elif ((their_rank > own_rank)); then
            complain "$file:$line: includes \"$target\" from a higher folder ($own_layer/$target_area)"
        fi
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
                      t = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", t); sub(/"$/, "", t)
                      print FNR ":" t }' "$file")
done < <(find base core app windows programs -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
if ((status == 0)); then echo "Layers: every include points down."; fi
exit $status
