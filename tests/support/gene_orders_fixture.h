// Gene orders read from a text as the run reads them, and their comparison.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gene_order/gene_order.h"
#include "reader/gene_order_reader.h"

struct gene_orders {
  std::vector<gene_order> genomes;
  std::vector<std::string> names;
  std::vector<std::string> nmap;
};

// Reads `text` as the run does (missing genes allowed, no repeats, normalised to gene 1).
inline void read_text(const std::string& text, int circular, gene_orders& r) {
  std::istringstream in(text);
  std::ostringstream err;
  read_gene_orders(in, "text", r.genomes, r.names, circular, r.nmap, true, false, 1, err);
}

// Same names, name table, gene numbers, signs and circularity.
inline void expect_same(const gene_orders& a, const gene_orders& b) {
  EXPECT_EQ(a.names, b.names);
  EXPECT_EQ(a.nmap, b.nmap);
  ASSERT_EQ(a.genomes.size(), b.genomes.size());
  for (size_t i = 0; i < a.genomes.size(); ++i) {
    EXPECT_EQ(a.genomes[i].genes(), b.genomes[i].genes()) << a.names[i];
    EXPECT_EQ(a.genomes[i].circular(), b.genomes[i].circular()) << a.names[i];
  }
}
