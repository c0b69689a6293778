# Two entry points: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
SHELL := /bin/bash

.PHONY: deps run test build release debug asan asan-attack fuzz bench package install clean

deps:
	@bash scripts/install-deps.sh

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build: release

# Extra options for the game: make run ARGS="--headless --seconds 10"
ARGS ?=

run: release
	./build/release/spotkick $(ARGS)

test: release
	ctest --preset release -j $(JOBS)

# The Debian package of the Release build: build/release/spotkick_<version>_<arch>.deb
package: release
	cmake --build --preset release --target package

# Installs the Release build under PREFIX (default /usr/local); DESTDIR stages it elsewhere.
PREFIX ?= /usr/local
install: release
	cmake --install build/release --prefix $(PREFIX)

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The attack tests under AddressSanitizer and UndefinedBehaviorSanitizer: extreme stored and
# driver-set values, hostile driver lines and files, the store's damage handling, kills during saves.
asan-attack: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) -R 'ExtremeValues|MenuExtremes|ProfileExtremes|SaveAtomicity|ProfileSaves|DriverLimits|BoundedJson|StoreReach|KillDuringSaves|Settings'

# libFuzzer targets (clang-14) for driver lines, the settings file, the command line, bought
# lists, leaderboards and match recordings, each run from its seed corpus in fuzz/corpus/: for
# FUZZ_SECONDS, or, with FUZZ_RUNS set, for that many inputs from a fixed seed, so the same tree
# always fuzzes the same inputs (what CI does). New finds go to build/fuzz/corpus/, crashes to
# build/fuzz/crashes/; the seeds in the repository stay as they are.
FUZZ_SECONDS ?= 20
FUZZ_RUNS ?=
ifeq ($(FUZZ_RUNS),)
FUZZ_LIMIT = -max_total_time=$(FUZZ_SECONDS)
else
FUZZ_LIMIT = -runs=$(FUZZ_RUNS) -seed=1
endif
FUZZ_TARGETS = driver_line settings options bought_list leaderboard recording
fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@set -eo pipefail; for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/crashes; \
	  echo "fuzz_$$t: $(FUZZ_LIMIT)"; \
	  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./build/fuzz/fuzz/fuzz_$$t \
	    $(FUZZ_LIMIT) -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
	    -print_final_stats=1 -artifact_prefix=build/fuzz/crashes/$$t- \
	    build/fuzz/corpus/$$t fuzz/corpus/$$t 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done'; \
	done

bench: release
	./build/release/bench/spotkick_bench

clean:
	rm -rf build
