#!/usr/bin/env bash
# The options of --help, of the manual page and of the README's table of
# options are the same: every option one of them names, the other two name
# as well.
# Usage: help_agrees.sh README MAN_PAGE DX7SCO
set -euo pipefail
readme=$1 page=$2 dx7sco=$3

# The options in a text, one a line: "-d", "--directory", "--".
options_in() {
  grep -oE -- '(^|[][ `,|(])--?[a-z]*' | sed -E 's/^[][ `,|(]//' | grep -vxE -- '-{1,2}' |
    sort -u
}
# The README's table: the first column of the rows between "| Option" and
# the next blank line.
readme_options=$(sed -n '/^| Option /,/^$/p' "$readme" | cut -d'|' -f2 | options_in)
help_options=$("$dx7sco" --help | options_in)
# The page as it reads: \- is a minus, font changes are nothing.
page_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" |
  sed -e 's/\\-/-/g' -e 's/\\f[BIPR]//g' -e 's/^\.[A-Z]* //' | options_in)
status=0
for pair in "help:$help_options" "manual page:$page_options"; do
  name=${pair%%:*} found=${pair#*:}
  if [ "$found" != "$readme_options" ]; then
    echo "the $name and the README's table of options differ:" >&2
    diff <(echo "$readme_options") <(echo "$found") >&2 || true
    status=1
  fi
done
# "--" ends the options in all three.
"$dx7sco" --help | grep -qE '^ +-- ' || { echo "--help lacks --" >&2; status=1; }
grep -q '^| `--` |' "$readme" || { echo "the README's table lacks --" >&2; status=1; }
grep -qx '\.B \\-\\-' "$page" || { echo "the manual page lacks --" >&2; status=1; }
[ "$status" -eq 0 ] && echo "$(wc -l <<<"$readme_options") options agree"
exit "$status"
