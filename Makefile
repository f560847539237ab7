# The two commands of the README are `make run` and `make test`; both set up
# whatever a fresh machine lacks first.
JOBS    ?= $(shell nproc)
# Tests run three at a time a core, at most 36 at once: the live tests spend
# most of their time waiting on the peers' protocol timers (FRR's hellos,
# dead intervals and LSP generation), not on a core. scripts/run-tests deals
# them out to one CTest run for every four jobs. On 15 cores the suite took
# 85-95 s at 24 jobs, 71.6 s at 36 and 71.5 s at 45.
TEST_JOBS ?= $(shell n=$$(( $(JOBS) * 3 )); [ $$n -gt 36 ] && n=36; echo $$n)
BUILD   ?= build
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 30

# Let ccache hit across clones of the tree in other folders (CI builds a
# fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Precompiled headers are cached only with these (the build's launcher
# gives ccache the same; see CMakeLists.txt).
export CCACHE_SLOPPINESS := pch_defines,time_macros

.PHONY: all bootstrap configure build run test test-unit test-live green-record bench asan tsan fuzz clean

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: bootstrap
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# What the build cost (wall, user and system seconds) goes to
# $(BUILD)/build-time.txt; `make test` prints it at its end.
build: configure
	scripts/timed $(BUILD)/build-time.txt cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/sim/host/protoemu-host

# Every test runs once. Only a failed test labelled `live` (a live peer: FRR,
# BIRD, scapy or tshark as a process, a second daemon, a network namespace)
# runs once more, and the summary names it; any other failure fails the run.
test: build
	@scripts/run-tests $(BUILD) $(TEST_JOBS) all

# One half of the tests: without the live peers, or only those.
test-unit: build
	@scripts/run-tests $(BUILD) $(TEST_JOBS) unit

test-live: build
	@scripts/run-tests $(BUILD) $(TEST_JOBS) live

# The header and thread-safety checks of `make test` compile only the units
# whose inputs changed since scripts/green was written; this compiles all of
# them and, when every one is green, writes scripts/green anew (commit it).
# It also keeps, as scripts/test-costs.txt, the tests of a second or more
# and their lengths in this build folder's last green `make test` (run that
# first), from which a fresh clone's run learns which tests to start first.
green-record: build
	@scripts/run-tests $(BUILD) $(TEST_JOBS) full
	cp $(BUILD)/green/*.txt scripts/green/
	@if [ -s $(BUILD)/test-costs.txt ]; then cp $(BUILD)/test-costs.txt scripts/test-costs.txt; fi

# Warnings stop the test build; at -O3 GCC 12 reports false -Wrestrict and
# -Warray-bounds findings inside the standard library, so they do not stop
# the bench build.
bench: bootstrap
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPROTOEMU_TESTS=OFF -DPROTOEMU_BENCH=ON -DPROTOEMU_WERROR=OFF
	cmake --build build-bench -j $(JOBS)
	@failed=""; for b in build-bench/bench/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || failed="$$failed $$(basename $$b)"; \
	done; \
	if [ -n "$$failed" ]; then echo "bench: failed or over an aim:$$failed"; exit 1; fi

# Sanitizer builds keep line tables only: the reports' stacks need file and
# line, and full debug information in every statically linked test program
# takes some 40 GB.
SANITIZE_DEBUG := -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1

# Leak checking on; the sanitizer keeps out of SIGSEGV, which the fault
# library's tests check is left to them (as under tsan). The build checks
# undefined behaviour too, whose reports would otherwise go by in a test
# that passes (and unseen in a daemon's log): the first one ends the program,
# with its stack.
asan: bootstrap
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug $(SANITIZE_DEBUG) -DPROTOEMU_SANITIZE=address
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS="detect_leaks=1 handle_segv=0" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
		ctest --output-on-failure -j $(JOBS) --timeout 600 -LE '^full$$'

# The crash handlers (the fault library's and the daemon core's last-resort
# report) print a stack in the dying process by design, which the thread
# sanitizer would report as calls unsafe in a signal handler; and the
# sanitizer keeps out of SIGSEGV, which the fault library's tests check is
# left to them.
tsan: bootstrap
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug $(SANITIZE_DEBUG) -DPROTOEMU_SANITIZE=thread
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 report_signal_unsafe=0 handle_segv=0" ctest --output-on-failure -j $(JOBS) --timeout 600 -LE '^full$$'

# Every target runs, each for FUZZ_SECONDS on its growing corpus and the
# committed seeds; what a target finds goes to build-fuzz/artifacts/NAME/,
# never into the checkout. The run fails at the end when any target failed,
# and names them.
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROTOEMU_TESTS=OFF -DPROTOEMU_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	@failed=""; for f in build-fuzz/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f); echo "== $$f"; \
	  mkdir -p build-fuzz/corpus/$$name build-fuzz/artifacts/$$name; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -artifact_prefix=build-fuzz/artifacts/$$name/ \
	    build-fuzz/corpus/$$name $$( [ -d fuzz/corpus/$$name ] && echo fuzz/corpus/$$name ) || failed="$$failed $$name"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: failed:$$failed (inputs in build-fuzz/artifacts/)"; exit 1; fi

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench
