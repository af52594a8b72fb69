#!/usr/bin/env bash
# Keeps the library's floors apart: a file includes headers of its own floor and the floors
# below it, never of a floor above. Floors, lowest first:
#     platform/ < core/ < processing/ < io/ < codecs/ < views/
# Checked: core/ includes nothing of processing/, io/, codecs/ or views/; processing/
# nothing of io/, codecs/ or views/. Exits non-zero and lists the offending lines.
set -euo pipefail
cd "$(dirname "$0")/.."

# Includes that stay for now, as "file:included header", each with its reason.
allowed=(
    # The image's own format conversion reduces colours with the quantizer and the
    # black-and-white reductions, which belong with the processing routines.
    "core/ieconvert.cpp:processing/iequantizer.h"
    "core/ieconvert.cpp:processing/iecolorreduction.h"
    "core/ieconvertrows.cpp:processing/iequantizer.h"
    "core/ieconvertframework.cpp:processing/iecolorreduction.h"
    # Stretching and drawing an image with a filter run the resamplers of processing/.
    "core/ierectops.cpp:processing/ieresample.h"
    "core/ierectops.cpp:processing/iespecialresamplers.h"
    "core/ierender.cpp:processing/ieresample.h"
    "core/ierender.cpp:processing/iespecialresamplers.h"
)

is_allowed() {
    local file=$1 header=$2 entry
    for entry in "${allowed[@]}"; do
        [[ "$file:$header" == $entry ]] && return 0
    done
    return 1
}

# check FLOOR FORBIDDEN...: every include in FLOOR of a header in a FORBIDDEN floor.
check() {
    local floor=$1
    shift
    local pattern
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "$*"))/"
    local line file header
    while IFS= read -r line; do
        file=${line%%:*}
        header=$(sed -E 's/.*include[[:space:]]*["<]([^">]*)[">].*/\1/' <<<"${line#*:*:}")
        is_allowed "$file" "$header" && continue
        echo "$line"
        failed=1
    done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$floor" || true)
}

failed=0
check core processing io codecs views
check processing io codecs views
if ((failed)); then
    echo "check-includes: the includes above reach a higher floor" >&2
    exit 1
fi
echo "check-includes: floors kept"
