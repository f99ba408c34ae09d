# The two entry points for players and developers: `make run` and `make test`.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
RUN_ARGS ?=

.PHONY: deps release debug tsan run test test-release bench soak soak-long crash monkey balance clean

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

# ThreadSanitizer instead of AddressSanitizer: a build of its own, of the programs that
# start threads, whose tests it runs.
build/tsan/build.ninja: | deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAELGRIM_SANITIZE=thread -DVAELGRIM_WERROR=$(WERROR)

tsan: deps build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS) --target threaded_tests
	cd build/tsan && ctest --output-on-failure --no-tests=error -j $(JOBS) -L threaded

run: release
	./build/release/vaelgrim $(RUN_ARGS)

test: debug
	cd build/debug && ctest --output-on-failure -j $(JOBS)

# The whole-game runs again on the optimised build, where timing and inlining differ.
test-release: release
	cd build/release && ctest --output-on-failure -j $(JOBS) -R 'WholeGame|LongGame|NewGamePlay|BadFiles|CrashSafety|LoaderFuzz'

# 500 turns on the largest world (the test suite plays a short version).
soak: debug
	cd build/debug && VAELGRIM_SOAK_TURNS=500 ctest --output-on-failure -R TNextTurnSoak

# 1000 turns on the Release build, the resident memory at the end within 10% of turn 100
# (the sanitizers' quarantine would hide a leak or fake one).
soak-long: release
	cd build/release && VAELGRIM_LONG_SOAK_TURNS=1000 ctest --output-on-failure -R LongSoak

bench: release
	./build/release/bench/vaelgrim-bench

# The game killed 50 times at random moments of its turns, autosaves and saves, and 50
# times while it makes new worlds (`make test` kills the file work 8 times, the game 4
# and the new games 4).
crash: debug
	cd build/debug && VAELGRIM_CRASH_KILLS=50 ctest --output-on-failure -R CrashSafety

# Random input on the real game: clicks, drags, next turns and typed text from each seed
# (`make test` plays four seeds of 300 actions; a failure prints its seed and last actions).
MONKEY_SEEDS ?= 1-40
MONKEY_ACTIONS ?= 3000
MONKEY_JOBS ?= 4
monkey: debug
	cd build/debug && VAELGRIM_MONKEY_SEEDS=$(MONKEY_SEEDS) VAELGRIM_MONKEY_ACTIONS=$(MONKEY_ACTIONS) \
		VAELGRIM_MONKEY_JOBS=$(MONKEY_JOBS) ctest --output-on-failure -R MonkeyLong --timeout 36000

# The strategy player's games on the Release build: 20 seeds of each size at every
# difficulty, an active and a passive player each, up to day 800, in parallel; one line
# per game and a summary (`make test` plays two short games).
BALANCE_JOBS ?= 6
balance: release
	BALANCE_JOBS=$(BALANCE_JOBS) ./scripts/balance.sh build/release

# Builds write only under build/; data/data.db and data/Languages are what older builds
# left in the checkout.
clean:
	rm -rf build data/data.db data/Languages
