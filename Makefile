# make demo: install what is missing, build Release, run orvane2 on the shipped example.
# make test: build and run every test through CTest, plain and under ASan/UBSan (a Debug build
#   whose library is optimised at ORVANE2_SANITIZE_OPT, -O1 by default: the checks stay, the
#   exact-mode tests run several times faster); CTest starts the long tests first.
# make fuzz: build the fuzz targets with clang and libFuzzer, run each for FUZZ_SECONDS
#   (FUZZ_PARALLEL at once); findings go to build/fuzz/findings/<target>/.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 1

.PHONY: all deps deps-test deps-bench build demo test test-plain test-sanitize bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

deps-test:
	@bash scripts/install-deps.sh test

deps-bench:
	@bash scripts/install-deps.sh bench

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=OFF
	cmake --build build/release -j $(JOBS)

demo: build
	./build/release/orvane2 -f examples/metazoa.txt

test: test-plain test-sanitize

test-plain: deps-test
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE2_BUILD_BENCH=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-sanitize: deps-test
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DORVANE2_SANITIZE=ON
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: deps-bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=OFF -DORVANE2_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash bench/run.sh build/bench
	bash bench/scaling.sh build/bench 120 4096
	bash bench/annotation_read.sh build/bench 500
	bash scripts/check-long-lines.sh build/bench/orvane2
	bash bench/ancestors.sh build/bench
	bash bench/report.sh build/bench

fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DORVANE2_FUZZ=ON -DORVANE2_BUILD_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzz_read_gene_orders fuzz_options fuzz_weighted fuzz_firstgen fuzz_read_genbank fuzz_read_gff fuzz_read_bed fuzz_read_gzip \
	  fuzz_read_newick fuzz_read_embl fuzz_read_feature_table
	bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

clean:
	rm -rf build
