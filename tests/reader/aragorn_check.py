"""Every leucine and serine tRNA that the reader reads from its bases, checked against aragorn.

Usage: aragorn_check.py DUMP_ANNOTATION DIR

For every GenBank and GFF3 fixture in DIR, `dump_annotation trnas` gives the bases of each
leucine and serine tRNA and the anticodon the reader finds in them; aragorn (-mt, metazoan
mitochondrial tRNAs, linear) is run once on all those short stretches. Wherever both make a
call the families must agree, and a tRNA that the report names from its anticodon must have
the name of that family (one whose record states another family keeps it, and the report says
so: "kept as ... as stated, against its anticodon ...").
"""
import os
import re
import subprocess
import sys
import tempfile

FAMILIES = {"L": {"TAG": 1, "TAA": 2}, "S": {"GCT": 1, "TCT": 1, "TGA": 2}}


def family(amino, anticodon):
    return FAMILIES.get(amino, {}).get(anticodon.upper(), 0)


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    rows, reports = [], {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".gb", ".gff", ".gff3")):
            continue
        path = os.path.join(folder, name)
        out = subprocess.run([dump, "trnas", path], capture_output=True, text=True, check=True).stdout
        seen = set()
        for line in out.splitlines():
            record, start, amino, bases, anticodon = line.split("\t")
            if (record, start) in seen:  # a gene feature and its tRNA feature
                continue
            seen.add((record, start))
            rows.append((name, record, start, amino, bases, anticodon))
        orders = subprocess.run([dump, "orders", path], capture_output=True, text=True, check=True)
        reports[name] = orders.stderr
    with tempfile.NamedTemporaryFile("w", suffix=".fa", delete=False) as fasta:
        for i, row in enumerate(rows):
            fasta.write(">%d\n%s\n" % (i, row[4]))
    try:
        out = subprocess.run(["aragorn", "-mt", "-l", "-w", fasta.name], capture_output=True, text=True,
                             check=True).stdout
    finally:
        os.unlink(fasta.name)
    calls, current = {}, None
    for line in out.splitlines():
        if line.startswith(">"):
            word = line[1:].split()[0]
            current = int(word) if word.isdigit() else None
            continue
        words = line.split()
        # "1   mtRNA-Leu   [2,76]   36   (taa)": on the tRNA's own strand only
        if current is not None and len(words) >= 5 and words[0].isdigit() and not words[2].startswith("c"):
            calls.setdefault(current, []).append(words[-1].strip("()"))
    faults, both = [], 0
    for i, (name, record, start, amino, bases, anticodon) in enumerate(rows):
        reference = [family(amino, a) for a in calls.get(i, []) if family(amino, a)]
        mine = family(amino, anticodon) if anticodon != "-" else 0
        if not (reference and mine):
            continue
        both += 1
        if mine != reference[0]:
            faults.append("%s %s at %s: read %s, aragorn %s" % (name, record, start, anticodon, calls[i]))
            continue
        # the name the report gives from the bases must be the family both read; a record that
        # states another family keeps it and the report says so
        product = "tRNA-Leu" if amino == "L" else "tRNA-Ser"
        named = re.search(r"%s at %s named trn%s(\d) from its anticodon %s" % (product, start, amino, anticodon),
                          reports[name])
        if named and int(named.group(1)) != mine:
            faults.append("%s %s at %s: named trn%s%s from its anticodon %s" %
                          (name, record, start, amino, named.group(1), anticodon))
    if both == 0:
        faults.append("no tRNA read by both")
    for f in faults:
        print(f)
    print("%d tRNAs called by both the reader and aragorn, %d faults" % (both, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
