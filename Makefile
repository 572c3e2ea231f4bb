# make demo: install what is missing, build Release, run orvane2 on the shipped example.
# make test: build and run every test through CTest, plain and under ASan/UBSan.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps deps-test build demo test test-plain test-sanitize bench clean

all: build

deps:
	@bash scripts/install-deps.sh

deps-test:
	@bash scripts/install-deps.sh test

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

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DORVANE2_BUILD_TESTS=OFF -DORVANE2_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash bench/run.sh build/bench

clean:
	rm -rf build
