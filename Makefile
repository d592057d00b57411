# The two everyday commands are `make run` and `make test`.
# Jobs at once: the cores, but no more than one per 1.5 GiB of available memory (a compile of the
# larger files under the sanitizers takes that much). JOBS=N overrides.
ifeq ($(origin JOBS), undefined)
JOBS := $(shell bash scripts/jobs.sh)
endif
export JOBS
.PHONY: deps configure build run test test-repeat test-asan test-tsan bench fuzz shots format format-check clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake --preset release >/dev/null

build: configure
	@cmake --build --preset release -j $(JOBS)

# Extra arguments for the game: make run ARGS="--scene Level0"
run: build
	@bash scripts/run.sh $(ARGS)

test: build
	@ctest --preset release -j $(JOBS)

# Each test program twice, shuffled: state must not leak from one test into the next.
test-repeat: build
	@bash scripts/repeat-tests.sh build/release

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The test programs that start threads (word-filter builds, the log) under ThreadSanitizer.
test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh build/release

# libFuzzer programs of tests/fuzz in build/fuzz (clang; installed when missing).
fuzz: deps
	@bash scripts/fuzz.sh

# A PNG of every page template under content/resources/UIs/ and of every battle script under
# tools/shots/battle/ in build/shots/, with an index.html.
shots: configure
	@cmake --build --preset release -j $(JOBS) --target uishot skirmish
	@bash scripts/shots.sh build/release build/shots

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
