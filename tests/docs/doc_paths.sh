#!/usr/bin/env bash
# Every path the architecture map names in backquotes exists, so the map cannot send a
# newcomer to a file that moved. A name counts as a path when it has a slash or a file ending.
#
#   doc_paths.sh SOURCE_DIR [DOC]
set -uo pipefail
src=$1
doc=${2:-$src/docs/ARCHITECTURE.md}
[ -f "$doc" ] || { echo "doc_paths: $doc does not exist" >&2; exit 1; }
missing=0 checked=0
while IFS= read -r path; do
  checked=$((checked + 1))
  if [[ $path == *'*'* ]]; then found=$(compgen -G "$src/$path"); else found=; [ -e "$src/$path" ] && found=1; fi
  if [ -z "$found" ]; then
    echo "doc_paths: $(basename "$doc") names $path, which does not exist" >&2
    missing=$((missing + 1))
  fi
done < <(grep -o '`[^`]*`' "$doc" | tr -d '`' |
         grep -E '^\.?[A-Za-z0-9_.*-]+(/[A-Za-z0-9_.*-]+)*/?$' |
         grep -E '/|\.(h|cpp|json|txt|sh|md|cmake|xml|in)$' | sort -u)
if [ "$checked" -lt 10 ]; then
  echo "doc_paths: only $checked paths found in $doc; the extraction is broken" >&2
  exit 1
fi
echo "doc_paths: $checked paths checked, $missing missing"
[ "$missing" -eq 0 ]
