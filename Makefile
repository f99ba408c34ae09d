# The two entry points for players and developers: `make run` and `make test`.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
RUN_ARGS ?=

.PHONY: deps release debug run test bench soak clean

deps:
	@./scripts/install-deps.sh

build/release/build.ninja: | deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVAELGRIM_WERROR=$(WERROR)

build/debug/build.ninja: | deps
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAELGRIM_WERROR=$(WERROR)

release: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

debug: deps build/debug/build.ninja
	cmake --build build/debug -j $(JOBS)

run: release
	./build/release/vaelgrim $(RUN_ARGS)

test: debug
	cd build/debug && ctest --output-on-failure -j $(JOBS)

# 500 turns on the largest world (the test suite plays a short version).
soak: debug
	cd build/debug && VAELGRIM_SOAK_TURNS=500 ctest --output-on-failure -R TNextTurnSoak

bench: release
	./build/release/bench/vaelgrim-bench

clean:
	rm -rf build data/data.db data/Languages
