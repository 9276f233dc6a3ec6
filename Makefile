# The two commands of the README. Both install what the build needs first.
JOBS ?= $(shell nproc)
ROOT ?=

.PHONY: setup build run test bench clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The main job on the default data root (or ROOT=dir).
run: build
	./build/default/app/kaldu $(if $(ROOT),--root $(ROOT)) info

test: build
	ctest --preset default -j $(JOBS)

bench: build
	./build/default/bench/kaldu_bench

clean:
	rm -rf build
