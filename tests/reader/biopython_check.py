#!/usr/bin/python3
"""Checks the GenBank and EMBL readers against Biopython's parsers.

usage: biopython_check.py DUMP_ANNOTATION DIR

For every *.gb (GenBank) and *.embl (EMBL) file of DIR, the CDS, rRNA, tRNA and gene features of every record, in file
order, must agree between `DUMP_ANNOTATION features FILE` and Bio.SeqIO: type, start and
strand. Start: 1-based; a feature across the origin (a part ending at the record's last base
and a part beginning at its first) starts at the part before the origin, any other at its
smallest position. Strand: that of the first part written. Exit status 1 on any difference.
"""
import glob
import os
import subprocess
import sys
import warnings

from Bio import BiopythonParserWarning, SeqIO

KINDS = ("CDS", "rRNA", "tRNA", "gene")


def written_parts(location):
    """The parts in the order the location writes them (Biopython lists the parts of
    complement(join(a,b)) biologically, b first)."""
    parts = list(location.parts)
    if len(parts) > 1 and all(p.strand == -1 for p in parts) and parts[0].start > parts[-1].start:
        parts.reverse()
    return parts


def expected(record_index, record):
    rows = []
    length = len(record.seq) if record.seq is not None else 0
    if not length:
        length = int(record.annotations.get("length", 0) or 0)
    for feature in record.features:
        if feature.type not in KINDS:
            continue
        parts = written_parts(feature.location)
        start = min(int(p.start) for p in parts) + 1
        before_origin = [p for p in parts if length and int(p.end) == length]
        if len(parts) > 1 and before_origin and any(int(p.start) == 0 for p in parts):
            start = int(before_origin[-1].start) + 1
        strand = "-" if parts[0].strand == -1 else "+"
        rows.append(f"{record_index}\t{feature.type}\t{start}\t{strand}")
    return rows


def main():
    dump, directory = sys.argv[1], sys.argv[2]
    files = sorted(glob.glob(os.path.join(directory, "*.gb")) + glob.glob(os.path.join(directory, "*.embl")))
    if not any(path.endswith(".embl") for path in files) or not any(path.endswith(".gb") for path in files):
        print("no GenBank or no EMBL files in", directory)
        return 1
    failed = 0
    features = 0
    for path in files:
        mine = subprocess.run([dump, "features", path], capture_output=True, text=True, check=True).stdout.splitlines()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", BiopythonParserWarning)
            kind = "embl" if path.endswith(".embl") else "genbank"
            theirs = [row for i, rec in enumerate(SeqIO.parse(path, kind)) for row in expected(i, rec)]
        features += len(theirs)
        if mine != theirs:
            failed += 1
            print(f"{os.path.basename(path)}: {len(mine)} features read, Biopython {len(theirs)}")
            for a, b in zip(mine, theirs):
                if a != b:
                    print(f"  first difference: ours {a!r}, Biopython {b!r}")
                    break
    print(f"{len(files)} files, {features} features compared, {failed} files differ")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
