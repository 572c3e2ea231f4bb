/*
 * Computes, for each operation on the first tree's branches, the share of all trees that have the
 * same operation above the same set of leaves. Worker threads infer the other trees and reduce
 * each to a set of clade and operation pairs; once they are joined, the first tree's operations
 * are looked up in those sets. Clades are compared by the indices of their gene orders, so node
 * numbers and the order of children may differ between trees.
 */
#include "driver/tree_set.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "driver/pair_results.h"
#include "support/failure.h"

namespace {

// A clade by the gene orders below it: their number and two sums of a mix of their indices,
// so that two different sets share a key only by a chance of about 2^-128.
struct clade_key {
  // The sums wrap around modulo 2^64, which is well defined for unsigned numbers and keeps them
  // independent of the order of adding.
  std::uint64_t a = 0, b = 0, count = 0;
  auto operator<=>(const clade_key&) const = default;
};

// Scatters neighbouring indices before they are summed; plain indices would give {0, 3} and {1, 2}
// the same sum.
std::uint64_t mixed(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The clade of every node: nodes are in pre-order, so children come after their parent.
std::vector<clade_key> clades(const run_tree& rt) {
  std::vector<clade_key> key(rt.tree.size());
  // Going backwards, a node's sums are complete before they are added to its parent's.
  for (std::size_t v = rt.tree.size(); v-- > 0;) {
    if (rt.order_of[v] >= 0) {
      const auto i = static_cast<std::uint64_t>(rt.order_of[v]);
      key[v] = {mixed(i), mixed(i ^ 0x5bd1e995a4c3b2e1ULL), 1};
    }
    const int p = rt.tree.parent[v];
    if (p < 0) continue;
    clade_key& up = key[static_cast<std::size_t>(p)];
    up.a += key[v].a;
    up.b += key[v].b;
    up.count += key[v].count;
  }
  return key;
}

// The weight is left out, so operations match by type and genes alone.
std::string operation_key(const operation_entry& e) { return e.type + '\t' + e.genes; }

using placed_operations = std::set<std::pair<clade_key, std::string>>;

// Every operation of the tree's inferred scenarios with the clade below its branch.
placed_operations operations_of(const run_tree& rt, const std::vector<gene_order>& genomes,
                                const std::vector<std::string>& nmap, const run_settings& settings) {
  const phylo_tree& tree = rt.tree;
  const std::size_t n = tree.size();
  // One thread per inference, since the caller already runs several trees at once.
  const inferred_tree inferred = infer_tree(rt, genomes, nmap, settings, 1, {});
  const std::vector<gene_order>& orders = inferred.node_orders;
  run_settings compute = settings;
  compute.distance = true;
  compute.svg_given = false;
  pair_context ctx;
  // The context holds pointers to these locals, which must outlive the loop over the branches.
  ctx.genomes = &orders;
  ctx.shortnames = &rt.names;
  ctx.settings = &compute;
  ctx.list_operations = true;
  ctx.branches = true;
  ctx.scenarios = &inferred.lab.scenario;
  ctx.classes = identical_order_classes(orders);
  ctx.content_class.assign(ctx.classes.representative.size(), 0);  // branches may differ in content
  pair_workspace ws(nmap);
  const std::vector<clade_key> key = clades(rt);
  placed_operations placed;
  for (std::size_t v = 1; v < n; ++v) {
    pair_outcome o = compute_pair(ctx, static_cast<std::size_t>(tree.parent[v]), v, ws);
    if (o.abnormal) std::rethrow_exception(o.abnormal);
    if (o.failure) throw std::move(*o.failure);
    // A set keeps one entry for an operation repeated on a branch, so a tree counts at most once
    // per lookup.
    for (const operation_entry& e : o.result->operations) placed.emplace(key[v], operation_key(e));
  }
  return placed;
}

}  // namespace

std::vector<std::vector<double>> tree_shares(const run_tree& first, const std::vector<pair_result>& results,
                                             const std::vector<run_tree>& others, const std::vector<gene_order>& genomes,
                                             const std::vector<std::string>& nmap, const run_settings& settings,
                                             const std::function<void(std::size_t)>& progress) {
  // Each worker writes only the slots of the trees it drew, so these two vectors need no lock.
  std::vector<placed_operations> placed(others.size());
  std::vector<std::exception_ptr> failed(others.size());
  std::atomic<std::size_t> next{0};
  std::mutex reporting;
  std::size_t done = 0;
  if (progress) progress(0);
  const auto work = [&] {
    for (std::size_t t; (t = next++) < others.size();) {
      try {
        placed[t] = operations_of(others[t], genomes, nmap, settings);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept until the
        // threads are joined.
        failed[t] = std::current_exception();
      }
      if (progress) {
        // The lock makes the reported counts rise one by one; failed trees count as done too.
        const std::lock_guard<std::mutex> hold(reporting);
        progress(++done);
      }
    }
  };
  const unsigned threads = settings.threads != 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works as well: 4 threads and 2 trees start one more.
  for (unsigned w = 1; w < std::min<std::size_t>(threads, others.size()); ++w) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the trees go to the threads that started
    }
  }
  work();
  for (std::thread& w : workers) w.join();
  // The failure of the lowest tree index is thrown, whichever thread failed first.
  for (const std::exception_ptr& f : failed) {
    if (f) std::rethrow_exception(f);
  }

  const std::vector<clade_key> key = clades(first);
  const double trees = 1.0 + static_cast<double>(others.size());
  std::vector<std::vector<double>> share(first.tree.size());
  for (std::size_t v = 1; v < first.tree.size(); ++v) {
    for (const operation_entry& e : results[v - 1].operations) {
      const std::pair<clade_key, std::string> wanted{key[v], operation_key(e)};
      // The first tree has the operation itself; found in 2 of 3 others, the share is 3 / 4 =
      // 0.75.
      std::size_t in = 1;
      for (const placed_operations& p : placed) in += p.count(wanted);
      share[v].push_back(static_cast<double>(in) / trees);
    }
  }
  return share;
}
