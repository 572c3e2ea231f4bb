#!/usr/bin/python3
"""Reads a GenBank file with Biopython's parser to what orvane2's reader keeps of it: per record,
the CDS, rRNA, tRNA and gene features with their start, strand and naming qualifiers.
usage: biopython_read.py FILE (prints the number of records and features)"""
import sys
import warnings

from Bio import BiopythonParserWarning, SeqIO

KINDS = ("CDS", "rRNA", "tRNA", "gene")
NAMES = ("gene", "product", "note", "codon_recognized", "anticodon")

records = features = 0
with warnings.catch_warnings():
    warnings.simplefilter("ignore", BiopythonParserWarning)
    for record in SeqIO.parse(sys.argv[1], "genbank"):
        records += 1
        kept = [(f.type, int(f.location.start), f.location.strand, [f.qualifiers.get(k) for k in NAMES])
                for f in record.features if f.type in KINDS]
        features += len(kept)
print(f"{records} records, {features} features")
