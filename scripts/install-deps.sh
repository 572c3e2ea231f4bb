#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping those already present.
# With the argument `test`, also what the tests need: a headless browser that renders the
# scenario pictures, an XML checker, a font for the pictures' text, the interpreter of the
# rendering test, the tree builders that read the distance matrix (PHYLIP, quicktree), the tree readers that read
# the tree output (Biopython, ETE, R's ape), and Biopython (the independent
# check of the GenBank reader), aragorn (the independent check of the anticodons the reader
# reads from tRNA sequences), the manual page reader that checks the page, and the workflow
# manager that runs the shipped workflow, and the websocket client through which the tree report's
# test drives the browser. With the argument `bench`, also Biopython and GNU time, for the
# annotation reading benchmark of make bench, and the browser and websocket client that time the
# tree report. With the argument `fuzz`, also clang and its
# libFuzzer runtime, for make fuzz.
set -euo pipefail
packages=(g++ cmake make python3 libgtest-dev libgmock-dev libbenchmark-dev libcadical-dev zlib1g-dev)
if [ "${1:-}" = test ]; then
  packages+=(chromium libxml2-utils fonts-dejavu-core python3 phylip quicktree python3-biopython python3-ete3 r-cran-ape aragorn man-db groff-base snakemake
             python3-websocket)
fi
if [ "${1:-}" = bench ]; then packages+=(python3-biopython time chromium fonts-dejavu-core python3-websocket); fi
if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-dev); fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
