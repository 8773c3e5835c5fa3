#!/usr/bin/env bash
# Checks that the folders of src/ include each other only downwards, so
# that no include runs back up and no two folders need each other:
#   floor 1  bank, midi (the MIDI files it reads)
#   floor 2  score, then orchestra (which reads the scores' contract and
#            frequency tables), then csd (a document around an orchestra)
#            and opcodes (the native engine, on the orchestra's numbers);
#            render, which needs none of them
#   floor 3  html (pages of the voices: their algorithms, envelopes, sound)
#   floor 4  disk (the bank's read, the safe writes, the messages)
#   floor 5  writers (the files of each output, over disk)
#   floor 6  cli (the command line, over the writers)
# A folder may include its own headers and those of the folders ranked
# below it. Prints every include that breaks the order.
# Usage: include_floors.sh SOURCE_DIR
set -euo pipefail
src=$1/src
declare -A rank=([bank]=1 [midi]=1 [score]=2 [orchestra]=3 [csd]=4 [opcodes]=4 [render]=2 [html]=5 [disk]=6 [writers]=7 [cli]=8)
# Folders of one floor that must not include each other.
declare -A floor=([bank]=1 [midi]=1 [score]=2 [orchestra]=2 [csd]=2 [opcodes]=2 [render]=2 [html]=3 [disk]=4 [writers]=5 [cli]=6)
broken=0
for dir in "$src"/*/; do
  from=$(basename "$dir")
  # (src/engine holds the Csound opcodes, no C++: it includes nothing)
  compgen -G "$dir*.h" >/dev/null || compgen -G "$dir*.cpp" >/dev/null || continue
  [ -n "${rank[$from]:-}" ] || { echo "src/$from has no floor here"; broken=1; continue; }
  while IFS=: read -r file _ to; do
    [ "$to" = "$from" ] && continue
    ok=1
    [ -n "${rank[$to]:-}" ] && [ "${rank[$to]}" -lt "${rank[$from]}" ] || ok=0
    # render shares floor 2 with the writers but needs none of them.
    if [ "$ok" = 1 ] && [ "${floor[$to]}" -eq "${floor[$from]}" ] &&
      { [ "$to" = render ] || [ "$from" = render ]; }; then
      ok=0
    fi
    if [ "$ok" = 0 ]; then
      echo "${file#"$1"/} includes $to/, which is not below $from/"
      broken=1
    fi
  done < <(grep -HnoE '^#include "[a-z_]+/' "$dir"*.h "$dir"*.cpp | sed -E 's|:#include "([a-z_]+)/$|:\1|')
done
exit "$broken"
