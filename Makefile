# Two entry points: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: deps run test build release debug asan bench clean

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

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: release
	./build/release/bench/spotkick_bench

clean:
	rm -rf build
