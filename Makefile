# A thin wrapper over CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
EXAMPLE ?= examples/ledger.bas
# A first configure of $(BUILD) for MORV alone needs no GoogleTest.
TESTS_UNLESS_CONFIGURED = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DMORV_TESTS=OFF)

.PHONY: all build run test sanitize release bench fuzz install uninstall clean web web-test

all: build

build:
	@scripts/ensure-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TESTS_UNLESS_CONFIGURED)
	cmake --build $(BUILD) -j $(JOBS) --target morv

run: build
	$(BUILD)/morv $(EXAMPLE) /p
	@cat "$(dir $(EXAMPLE))$$(basename $(EXAMPLE) .bas | tr a-z A-Z).MRV"

test:
	@scripts/ensure-deps gtest groff mandoc
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	@scripts/ensure-deps gtest groff mandoc
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DMORV_TESTS=ON
	cmake --build $(BUILD)-asan -j $(JOBS)
	ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

# The Release build that bench and install share, profile-guided where it can be.
RELEASE = $(BUILD)-release
release:
	@scripts/ensure-deps
	scripts/build-release $(RELEASE) $(JOBS)

# A stripped Release binary and the manual page; uninstall removes what the
# install's manifest lists.
install: release
	cmake --install $(RELEASE) --prefix $(PREFIX) --strip

uninstall:
	cmake -DMANIFEST=$(RELEASE)/install_manifest.txt -P scripts/uninstall.cmake

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-release $(BUILD)-web

bench: release
	$(RELEASE)/bench/morv_bench $(RELEASE)/morv $(RELEASE)/bench/io_skeleton $(BENCH_SIZES)

FUZZ_SECONDS ?= 60
fuzz:
	@scripts/ensure-deps clang
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DMORV_FUZZ=ON -DMORV_TESTS=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target morv_fuzz
	rm -rf $(BUILD)-fuzz/corpus && mkdir -p $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/fuzz/morv_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=4096 \
	  -max_len=65536 -print_final_stats=1 $(BUILD)-fuzz/corpus fuzz/seeds tests/listings

# The page: MORV's core in WebAssembly and the page's files, in $(BUILD)-web/dist.
# Debian's emscripten runs its tools on the system's Node, which finds
# Debian's JavaScript modules (acorn) only through NODE_PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@scripts/ensure-deps emscripten
	$(WEB_ENV) emcmake cmake -S . -B $(BUILD)-web -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node
	$(WEB_ENV) cmake --build $(BUILD)-web -j $(JOBS)

# The page in headless Chromium against the native binary, case by case.
web-test: web build
	@scripts/ensure-deps chromium npm
	cd web/test && npm ci --no-audit --no-fund
	mkdir -p $(BUILD)-web/test
	g++ -O2 -std=c++20 -Ibench bench/generate_program.cc bench/program_generator.cc \
	  -o $(BUILD)-web/test/generate_program
	node web/test/run.mjs --dist $(BUILD)-web/dist --morv $(BUILD)/morv --out $(BUILD)-web/test \
	  --generator $(BUILD)-web/test/generate_program
