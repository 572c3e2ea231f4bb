#!/usr/bin/python3
"""Writes GenBank records as a five-column feature table, the way records are downloaded as
feature tables: `>Feature ref|ACCESSION.VERSION|`, one `start<TAB>stop<TAB>key` line per
feature and a `start<TAB>stop` line for each further part, minus-strand parts from their
high end, partial marks kept at their position, then `<TAB><TAB><TAB>qualifier<TAB>value`
lines (translations left out). Made the feature-table fixtures from GenBank fixtures.

usage: genbank_to_feature_table.py RECORDS.gb... > OUT.tbl
"""
import sys

from Bio import SeqIO
from Bio.SeqFeature import AfterPosition, BeforePosition


def mark(position):
    if isinstance(position, BeforePosition):
        return "<"
    if isinstance(position, AfterPosition):
        return ">"
    return ""


def main():
    for path in sys.argv[1:]:
        for record in SeqIO.parse(path, "genbank"):
            print(f">Feature ref|{record.id}|")
            for feature in record.features:
                for k, part in enumerate(feature.location.parts):
                    low = f"{mark(part.start)}{int(part.start) + 1}"
                    high = f"{mark(part.end)}{int(part.end)}"
                    start, stop = (high, low) if part.strand == -1 else (low, high)
                    print(f"{start}\t{stop}" + (f"\t{feature.type}" if k == 0 else ""))
                for key, values in feature.qualifiers.items():
                    if key == "translation":
                        continue
                    for value in values:
                        print(f"\t\t\t{key}\t{value}" if value != "" else f"\t\t\t{key}")


if __name__ == "__main__":
    main()
