# make run: set up, build, make the data files and start the game.
# make test: set up, build and run every test.
# make bench: set up, build and run the benchmark (BENCH_ARGS, e.g. "games --ticks 600").
# make outcomes: rewrite tests/outcomes/outcomes.txt from the games as they play now.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test bench outcomes build setup clean

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./pellora

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/tools/bench/pellora-bench $(BENCH_ARGS)

outcomes: build
	cd $(BUILD)/tests/outcomes && PELLORA_REWRITE_OUTCOMES=1 ./pellora_outcome_tests

clean:
	rm -rf $(BUILD)
