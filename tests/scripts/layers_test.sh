#!/usr/bin/env bash
# The layers under src/ use only the layers the table in docs/architecture.md allows them:
# checked in every #include of the sources and, given the build folder, in the symbols each
# layer's static library needs from the others.
#
#   layers_test.sh SOURCE_DIR [BUILD_DIR]
set -uo pipefail

source_dir=$1
build_dir=${2:-}
table=$source_dir/docs/architecture.md

# layer -> the layers it may use, from the rows "| `engine/` | `base/`, `tokens/` |".
declare -A allowed
while IFS= read -r row; do
  [[ $row =~ ^\|\ \`([a-z]+)/\`\ \|(.*)\|$ ]] || continue
  layer=${BASH_REMATCH[1]}
  uses=${BASH_REMATCH[2]//[\`\/,]/}
  allowed[$layer]=" $(echo $uses) "
done < <(grep -E '^\| `[a-z]+/` \|( `[a-z]+/`,?)* *\|$' "$table")
if ((${#allowed[@]} == 0)); then
  echo "no table of layers found in $table"
  exit 1
fi

failed=0
may_use() { [[ $1 == "$2" || ${allowed[$1]} == *" $2 "* ]]; }

# --- Includes ----------------------------------------------------------------------------------
for dir in "$source_dir"/src/*/; do
  layer=$(basename "$dir")
  if [[ -z ${allowed[$layer]+set} ]]; then
    echo "src/$layer/ is not in the table of layers"
    failed=1
    continue
  fi
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]*\"([a-z]+)/ ]] || continue
    used=${BASH_REMATCH[1]}
    if [[ -n ${allowed[$used]+set} ]] && ! may_use "$layer" "$used"; then
      echo "${file#"$source_dir"/}:$line: $layer/ may not include $used/: $text"
      failed=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$dir")
done

# --- Symbols: what each library leaves undefined and another library defines ----------------------
if [[ -n $build_dir ]]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-layers.XXXXXX") || exit 2
  trap 'rm -rf -- "$work"' EXIT
  for layer in "${!allowed[@]}"; do
    library=$build_dir/libsynthor_$layer.a
    [[ -f $library ]] || continue
    # Strong definitions only: inline functions and templates are weak wherever they are used.
    nm --defined-only "$library" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$work/$layer.defined"
    nm --undefined-only "$library" 2>/dev/null | awk '{print $NF}' | sort -u >"$work/$layer.needed"
  done
  for needing in "$work"/*.needed; do
    layer=$(basename "$needing" .needed)
    for defining in "$work"/*.defined; do
      other=$(basename "$defining" .defined)
      [[ $other == "$layer" ]] && continue
      may_use "$layer" "$other" && continue
      if symbols=$(comm -12 "$needing" "$defining" | head -3) && [[ -n $symbols ]]; then
        echo "libsynthor_$layer.a needs symbols of libsynthor_$other.a, which it may not use:"
        c++filt <<<"$symbols" | sed 's/^/  /'
        failed=1
      fi
    done
  done
fi

exit "$failed"
