# The two commands of the README. Both install what the build needs first.
JOBS ?= $(shell nproc)
ROOT ?=
KALDU = ./build/default/app/kaldu $(if $(ROOT),--root $(ROOT))
SAMPLES = $(CURDIR)/samples/host

.PHONY: setup build run test bench samples clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The main job on the default data root (or ROOT=dir): prepare the root,
# configure the sample company with its event and collections, import both
# kinds of the sample host files (printing each import's summary), then
# prepare the terminal database and write the Denso terminal files (the
# question of another transfer answered No: no terminal is attached), and
# write the mobile-app XML file of the sample company, printing the count
# of its articles, colours, price lists, prices and customers.
run: build
	$(KALDU) init
	$(KALDU) setup-sample
	$(KALDU) import ANAGRAFICI --company 01 --source $(SAMPLES)
	$(KALDU) import COLLEZIONI --company 01 --source $(SAMPLES)
	$(KALDU) --answers 7 terminal denso
	$(KALDU) export-mobile

test: build
	ctest --preset default -j $(JOBS)

bench: build
	./build/default/bench/kaldu_bench

# Makes the sample host files again from the layouts.
samples: build
	./build/default/tests/hostfiles/kaldu_samples $(SAMPLES)

clean:
	rm -rf build
