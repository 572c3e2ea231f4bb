#!/usr/bin/python3
"""Checks that the strand a record is written on changes no gene order.

usage: reverse_strand_check.py DUMP_ANNOTATION DIR

For every *.gb file of DIR, Biopython writes the reverse complement of every record (features
and sequence) to a scratch file; `DUMP_ANNOTATION orders` must then give, circular and linear
(-l), the same gene orders as for the file itself, read the same way round: a circular order
from cox1 forward, a linear one mirrored when its cox1 is on the minus strand. Exit status 1 on
any difference.
"""
import glob
import os
import subprocess
import sys
import tempfile
import warnings

from Bio import BiopythonWarning, SeqIO


def orders(dump, path, linear):
    """The gene orders of `path`, each a list of signed names, read with cox1 forward."""
    args = [dump, "orders", path] + (["-l"] if linear else [])
    text = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    result = []
    for line in text.splitlines():
        if line.startswith(">"):
            continue
        genes = line.split()
        names = [g.lstrip("-") for g in genes]
        if "cox1" in names:
            if genes[names.index("cox1")].startswith("-"):
                genes = [g[1:] if g.startswith("-") else "-" + g for g in reversed(genes)]
                names = [g.lstrip("-") for g in genes]
            if not linear:
                at = names.index("cox1")
                genes = genes[at:] + genes[:at]
        result.append(genes)
    return result


def main():
    dump, directory = sys.argv[1], sys.argv[2]
    files = sorted(glob.glob(os.path.join(directory, "*.gb")))
    if not files:
        print("no GenBank files in", directory)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for path in files:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", BiopythonWarning)
                records = [r.reverse_complement(id=r.id, name=r.name, description=r.description, annotations=True,
                                                features=True) for r in SeqIO.parse(path, "genbank")]
                reverse = os.path.join(scratch, os.path.basename(path))
                SeqIO.write(records, reverse, "genbank")
            for linear in (False, True):
                mine, theirs = orders(dump, path, linear), orders(dump, reverse, linear)
                if mine != theirs:
                    failed += 1
                    print(f"{os.path.basename(path)} ({'linear' if linear else 'circular'}): the reverse complement "
                          f"gives other gene orders")
                    for a, b in zip(mine, theirs):
                        if a != b:
                            print("  record:            ", " ".join(a))
                            print("  reverse complement:", " ".join(b))
    print(f"{len(files)} files, {failed} differences")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
