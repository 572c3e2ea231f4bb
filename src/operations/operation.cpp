#include "operations/operation.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "costs/operation_weights.h"

// Defaults of the operation interface.

operation_ptr operation::create() const { return std::make_unique<empty_scenario>(); }

void operation::cheapest_basic_operations(operation_list&, const operation_weights*) const {}

bool operation::is_complete() const { return true; }

bool operation::is_empty() const { return false; }

unsigned operation::length(int) const { return 1; }

void operation::counted_operations(std::vector<const operation*>& out) const { out.push_back(this); }

operation_ptr operation::make_alternatives() { return std::make_unique<empty_scenario>(); }

unsigned operation::alternative_count() const { return 1; }

float operation::min_cost(const operation_weights* weights) const { return weights->price(*this); }

operation_ptr operation::simplify() const { return clone(); }

std::ostream& operator<<(std::ostream& os, const operation& r) { return r.output(os, 0, 0, std::string()); }

void operation::append_text(std::string& text, unsigned l, unsigned d, const std::string& pquot) const {
  std::ostringstream os;
  output(os, l, d, pquot);
  text += os.str();
}

std::ostream& write_appended_text(std::ostream& out, const operation& op, unsigned l, unsigned d,
                                  const std::string& pquot) {
  std::string text;
  op.append_text(text, l, d, pquot);
  return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The empty scenario.

operation_ptr empty_scenario::clone() const { return std::make_unique<empty_scenario>(); }

bool empty_scenario::operator<(const operation* other) const { return type() < other->type(); }

std::ostream& empty_scenario::output(std::ostream& out, unsigned l, unsigned d, std::string pquot) const {
  return write_appended_text(out, *this, l, d, pquot);
}

void empty_scenario::append_text(std::string& text, unsigned, unsigned d, const std::string&) const {
  if (d == 0) {
    text += "Empty\n";
  } else if (d == 1) {
    text += "Empty";
  } else {
    text += ' ';
  }
}

std::string empty_scenario::type_name(unsigned d) const { return d == 0 ? "empty" : ""; }

// Helpers shared by the operation classes.

namespace {

// Storage that output_genes and rename_set reuse from call to call on one thread, so that a
// pair's many calls allocate only while it grows. Each member has one user, which fills it
// before it reads it and calls no other user while it holds it.
struct operation_scratch {
  std::string gene_text;           // output_genes: a gene set's text, written at once
  std::vector<int> renamed_genes;  // rename_set of a std::set: the renamed genes, ascending
};
thread_local operation_scratch scratch;

// The text of a gene set, gathered into one string so that the stream is written once.
template <class Genes>
void output_genes(std::ostream& out, const Genes& s, const name_table* nmap) {
  std::string& text = scratch.gene_text;
  text.clear();
  append_gene_text(text, s, nmap);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Every element x of `s` replaced by the absolute values of mapping[x], ascending, no repeats.
template <class Genes>
void renamed_genes(const Genes& s, const rename_map& mapping, std::vector<int>& genes) {
  genes.clear();
  for (int x : s) {
    for (int y : mapping[static_cast<size_t>(x)]) genes.push_back(std::abs(y));
  }
  sort_unique_genes(genes);
}

}  // namespace

void output_gene_set(std::ostream& out, const std::set<int>& s, const name_table* nmap) { output_genes(out, s, nmap); }

void output_gene_set(std::ostream& out, const gene_set& s, const name_table* nmap) { output_genes(out, s, nmap); }

std::set<int> rename_set(const std::set<int>& s, const rename_map& mapping) {
  // Gathered and sorted first, so that the set is built from an ascending run in linear time.
  std::vector<int>& genes = scratch.renamed_genes;
  renamed_genes(s, mapping, genes);
  return std::set<int>(genes.begin(), genes.end());
}

gene_set rename_set(const gene_set& s, const rename_map& mapping) {
  gene_set genes;
  renamed_genes(s, mapping, genes);
  return genes;
}
