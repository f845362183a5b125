# make run: set up what building and playing need, build, make the data files and start the game.
# make test: set up that and the tools the tests need, build with the tests and run every test.
# make bench: set up, build and run the benchmark (BENCH_ARGS, e.g. "games --ticks 600").
# make outcomes: rewrite tests/outcomes/outcomes.txt from the games as they play now.
# make setup-run / make setup: only the set-up of make run / of make test (scripts/setup.sh).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test bench outcomes build build-tests setup setup-run clean

setup:
	@scripts/setup.sh test

setup-run:
	@scripts/setup.sh run

# The tests are built where GoogleTest is installed (after make test's set-up), else left out.
build: setup-run
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-tests: setup
	cmake -S . -B $(BUILD) -DPELLORA_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./pellora

test: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/tools/bench/pellora-bench $(BENCH_ARGS)

outcomes: build-tests
	cd $(BUILD)/tests/outcomes && PELLORA_REWRITE_OUTCOMES=1 ./pellora_outcome_tests

clean:
	rm -rf $(BUILD)
