// Writer of gene-order files: the text that read_gene_orders reads back.
#pragma once

#include <string>
#include <vector>

#include "gene_order/gene_order.h"

// An empty string when every name can be written in the gene-order format, otherwise an error
// message naming the first that cannot: a gene order name with a line break or surrounding
// white space (the reader strips it), a gene name with a blank or a line break, or one that ends
// in white space (the reader would strip it from the end of the line).
std::string unwritable_gene_order_name(const std::vector<gene_order>& genomes, const std::vector<std::string>& names);

// The gene orders in the gene-order format: for each, a line `>name`, then one line of its genes
// separated by blanks, `-name` for an inverted gene (and `+name` for a forward gene whose name
// would otherwise read differently, such as one starting with `-` or `#`). Gene names come from
// each gene order's name table. Circular gene orders that hold gene 1 may be written from
// another start or in the other direction, chosen so that numbering the genes by first
// occurrence in the text gives them their present numbers; the reader normalises them back.
// Reading the text (normalised to gene 1, as the program reads) therefore gives the same gene
// orders, gene numbers and name table whenever the genes are numbered by first occurrence in
// the gene orders, as the reader numbers them.
std::string gene_orders_text(const std::vector<gene_order>& genomes, const std::vector<std::string>& names);
