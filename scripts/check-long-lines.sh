#!/usr/bin/env bash
# Reading with very long lines, under a memory limit: the cases too large for make test. Each
# case prints the exit status, the message and the peak resident size; the run fails when a
# case ends otherwise than expected or reading peaks above 50 MB. Needs GNU time (Debian `time`).
# usage: scripts/check-long-lines.sh <orvane2 binary>
set -uo pipefail
bin=${1:?orvane2 binary}
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../tests/reader/data/annotations"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# case <label> <expected status> <expected text on standard error, or -> <orvane2 arguments...>
case_run() {
  local label=$1 want=$2 text=$3
  shift 3
  local status rss err
  (ulimit -v 500000; /usr/bin/time -f '%M' -o "$dir/time" timeout 60 "$bin" "$@" > "$dir/out" 2> "$dir/err")
  status=$?
  rss=$(tail -n 1 "$dir/time")
  err=$(grep -v '^Command\|^[0-9]*$' "$dir/err" | head -n 1)
  printf '%-44s status %s, peak %6d KB  %s\n' "$label" "$status" "$rss" "$err"
  if [ "$status" != "$want" ] || [ "$rss" -gt 51200 ] || { [ "$text" != - ] && [[ "$err" != *"$text"* ]]; }; then
    echo "  ^ expected status $want, at most 50 MB${text:+, and: $text}"
    failed=1
  fi
}

# four gene orders with a 300 MB comment line after the second: all four are read
printf '>a\ncox1 cox2 cox3 nad1\n>b\ncox1 -cox2 cox3 nad1\n#' > "$dir/four.txt"
head -c 300000000 /dev/zero | tr '\0' x >> "$dir/four.txt"
printf '\n>c\ncox1 cox3 cox2 nad1\n>d\ncox1 cox2 -cox3 nad1\n' >> "$dir/four.txt"
case_run "300 MB comment in gene orders" 0 - -d -f "$dir/four.txt"
[ "$(wc -l < "$dir/out")" = 12 ] || { echo "  ^ expected the 12 pairs of four gene orders"; failed=1; }
gzip -1 -c "$dir/four.txt" > "$dir/four.txt.gz"
case_run "the same, gzip-compressed" 0 - -d -f "$dir/four.txt.gz"

# a 100 MB gene line: refused, naming the line
{ printf '>a\n'; yes g1 | head -c 100000000 | tr '\n' ' '; printf '\n'; } > "$dir/gene-line.txt"
case_run "100 MB gene line" 1 "line 2: a line longer than 16 MiB" -f "$dir/gene-line.txt"

# GFF: a 100 MB attribute field and a line of 10^8 columns, both cut
/usr/bin/python3 - "$fixtures/NC_029888.gff3" "$dir/long.gff" <<'PY'
import sys
lines = open(sys.argv[1]).read().split('\n')
out, attr, cols = [], False, False
for l in lines:
    c = l.split('\t')
    if len(c) >= 9 and c[2] == 'CDS' and not attr:
        l += ';junk=' + 'y' * 100_000_000; attr = True
    elif len(c) >= 9 and c[2] == 'tRNA' and not cols:
        l += '\t' * 100_000_000; cols = True
    out.append(l)
open(sys.argv[2], 'w').write('\n'.join(out))
PY
case_run "GFF: 100 MB attribute, 10^8 columns" 0 "read 1 record (gff)" -d -f "$dir/long.gff"

# GenBank: a 100 MB sequence line, skipped
/usr/bin/python3 - "$fixtures/NC_012920.gb" "$dir/long.gb" <<'PY'
import re, sys
s = open(sys.argv[1]).read()
i = re.search(r'\nORIGIN[^\n]*\n', s).end()
open(sys.argv[2], 'w').write(s[:i] + '        1 ' + 'a' * 100_000_000 + '\n' + s[i:])
PY
case_run "GenBank: 100 MB sequence line" 0 "read 1 record (genbank)" -d -f "$dir/long.gb"

# GenBank: a 200 MB sequence line that holds the bases of leucine and serine tRNAs, one of them
# across the origin: only their bases are kept
/usr/bin/python3 - "$fixtures/NC_012920.gb" "$dir/trna.gb" <<'PY'
import re, sys
s = open(sys.argv[1]).read()
i = re.search(r'\nORIGIN[^\n]*\n', s).end()
bases = re.sub(r'[^a-z]', '', s[i:s.index('\n//', i)])
s = s[:i].replace('3230..3304', 'join(199999990..200000000,1..20)')
open(sys.argv[2], 'w').write(s + '        1 ' + bases + 'a' * (200_000_000 - len(bases)) + '\n//\n')
PY
case_run "GenBank: 200 MB sequence line with tRNAs" 0 "read 1 record (genbank)" -d -f "$dir/trna.gb"

# qualifiers that name genes, of 100 MB: a GenBank /note over many lines, a GFF Note, a
# feature table's note repeated; each is kept only as far as a name needs
/usr/bin/python3 - "$fixtures/NC_012920.gb" "$dir/note.gb" "$dir/note.gff" "$dir/note.tbl" <<'PY'
import sys
s = open(sys.argv[1]).read()
i = s.index('/gene="COX1"')
line = ' ' * 21 + 'x' * 58 + '\n'
open(sys.argv[2], 'w').write(s[:i] + '/note="' + 'x' * 50 + '\n' + line * 1_700_000 + ' ' * 21 + 'x"\n' + ' ' * 21 + s[i:])
open(sys.argv[3], 'w').write('##gff-version 3\ns1\tx\tCDS\t1\t100\t.\t+\t0\tID=c1;Name=cox1;Note=' + 'a' * 100_000_000 +
                             '\ns1\tx\tCDS\t200\t300\t.\t+\t0\tID=c2;Name=cox2\n')
open(sys.argv[4], 'w').write('>Feature s1\n1\t100\tCDS\n\t\t\tgene\tcox1\n' + '\t\t\tnote\t' + 'n' * 40 + '\n')
with open(sys.argv[4], 'a') as f:
    f.write(('\t\t\tnote\t' + 'n' * 40 + '\n') * 2_000_000 + '200\t300\tCDS\n\t\t\tgene\tcox2\n')
PY
case_run "GenBank: 100 MB /note over many lines" 0 "read 1 record (genbank)" -d -f "$dir/note.gb"
case_run "GFF: 100 MB Note attribute" 0 "read 1 record (gff)" -d -f "$dir/note.gff"
case_run "feature table: 2,000,000 note lines" 0 "read 1 record (tbl)" -d -f "$dir/note.tbl"

# /dev/zero: one endless line of NUL bytes
case_run "/dev/zero" 1 "this is a binary file" -f /dev/zero
case_run "/dev/zero, --input-format orders" 1 "a line longer than 16 MiB" --input-format orders -f /dev/zero
case_run "/dev/zero, --input-format gff" 1 "bytes that are no text" --input-format gff -f /dev/zero
exit $failed
