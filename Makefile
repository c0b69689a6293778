# Two entry points: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: deps run test build release debug asan bench package install clean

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

bench: release
	./build/release/bench/spotkick_bench

clean:
	rm -rf build
