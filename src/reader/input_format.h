// The input of a run: the gene-order format or an annotation (GenBank, EMBL, GFF3, BED, feature
// table), chosen
// from the content unless named, read into gene orders.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gene_order/gene_order.h"

enum class input_format { detect, orders, genbank, gff, bed, embl, tbl };

// "orders", "genbank", "embl", "gff", "bed", "tbl" -> the format; anything else -> input_format::detect with
// `ok` false.
input_format input_format_of(std::string_view word, bool& ok);

// The name of `format` as in --input-format.
std::string_view input_format_name(input_format format);

// The format of a text beginning with `head` (its first lines, which a lone CR also ends): among its first 200 lines,
// the first LOCUS line (GenBank), GFF3 directive (##gff-version, ##sequence-region) or `>`
// line (the gene-order format) decides, except that a first line of content `ID   ...;` is
// EMBL and a first line `>Feature SeqId` followed by a tab-separated location line is a feature
// table; else its first line of content: GFF3 when it has numbers in tab-separated columns 4
// and 5, BED in columns 2 and 3, else the gene-order format.
input_format detect_input_format(std::string_view head);

// Reads `fname` ("-": standard input) in `format` (detect: from its content, which may also be
// gzip-compressed) into gene orders, names and the name table as read_gene_orders does. The
// gene-order format goes to read_gene_orders unchanged. Annotation input writes its report to
// standard error once the whole input is read. A directory, and in detection a binary or FASTA
// file, is refused naming what it is; unreadable input (a failed read, damaged gzip data, a line
// too long to hold) is a run_failure naming file, line and record (the readers'
// annotation_error, prefixed "error: "), status 1.
void read_input(const std::string& fname, input_format format, int circular, std::vector<gene_order>& genomes,
                std::vector<std::string>& names, std::vector<std::string>& nmap, bool every_record = false);

// Reads every file of `files` in turn as read_input does (one file: read_input itself): the gene
// orders in the order given, one name table for all (genes numbered by first occurrence over
// the files), circular gene orders normalised to its gene 1. A name whose short name (before
// the first comma) an earlier file has gets _2, _3, ... and is reported; the reports come once
// every file is read, summarised (summarised_report) unless `every_record`.
void read_inputs(const std::vector<std::string>& files, input_format format, int circular,
                 std::vector<gene_order>& genomes, std::vector<std::string>& names, std::vector<std::string>& nmap, bool every_record = false);

// Reads the annotation text `in` (named `source`; `format` genbank, embl, gff, bed or tbl) into gene
// orders: genes numbered by first occurrence, circular gene orders (`circular` 1) normalised to
// gene 1. The report goes to `report`. Throws annotation_error for unreadable input.
void read_annotations(std::istream& in, const std::string& source, input_format format, int circular,
                      std::vector<gene_order>& genomes, std::vector<std::string>& names, std::vector<std::string>& nmap,
                      std::ostream& report);

class line_source;
// The same on the lines of `lines` (lone CRs should end lines), named by its name.
void read_annotations(line_source& lines, input_format format, int circular, std::vector<gene_order>& genomes,
                      std::vector<std::string>& names, std::vector<std::string>& nmap, std::ostream& report);
