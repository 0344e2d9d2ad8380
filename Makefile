# Entry points of the README. Every target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Every build tree is made by Ninja; a tree made by another generator is made anew.
GENERATOR = Ninja
define CONFIGURE_TREE
@if [ -f $(1)/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=$(GENERATOR)$$' $(1)/CMakeCache.txt; then \
	echo "$(1) was made by another generator: making it anew"; rm -rf $(1); fi
cmake -S . -B $(1) -G $(GENERATOR) $(2)
endef
# Sanitizer builds (AddressSanitizer + UndefinedBehaviorSanitizer): the engine
# and command-line tests inside `make test`, and the whole suite for `make
# test-sanitize`. Line tables only (-g1): reports keep file and line, and the
# tree builds in a fraction of the time full debug information takes. -Og:
# the optimisations that keep reports exact; it compiles about twice as fast
# as -O1 under the sanitizers, and the tests run about as fast. Each
# GoogleTest program runs as a few shards, one process each, not one process
# per case.
ASAN_ENGINE_BUILD ?= build-asan-engine
SANITIZE_TREE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIVRA_SANITIZE=ON -DNIVRA_BUILD_BENCH=OFF \
	"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG" -DNIVRA_TEST_SHARDS=4
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ASAN = check_initialization_order=1:detect_stack_use_after_return=1
SANITIZE_ENV = ASAN_OPTIONS=$(SANITIZE_ASAN) UBSAN_OPTIONS=print_stacktrace=1
# The workbench tests also meet leaks inside Qt: full malloc stacks let the
# suppressions name Qt's own frames only.
SANITIZE_GUI_ENV = ASAN_OPTIONS=$(SANITIZE_ASAN):fast_unwind_on_malloc=0 \
	UBSAN_OPTIONS=print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan-suppressions.txt
# libFuzzer runs (`make fuzz`): seconds per target; crashes land in $(FUZZ_BUILD).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
FUZZ_CXX ?= clang++-14
FUZZ_TARGETS = spectrum_reader number_syntax format_general design_run segy_header operator_file \
	operator_dump las_file time_depth well_trace volume_section session_file operator_formats \
	apply_journal
FUZZ_MAX_LEN_spectrum_reader = 16384
FUZZ_MAX_LEN_number_syntax = 512
FUZZ_MAX_LEN_format_general = 9
FUZZ_MAX_LEN_design_run = 4096
FUZZ_MAX_LEN_segy_header = 16384
FUZZ_MAX_LEN_operator_file = 32768
FUZZ_MAX_LEN_operator_dump = 16384
FUZZ_MAX_LEN_las_file = 16384
FUZZ_MAX_LEN_time_depth = 4096
FUZZ_MAX_LEN_well_trace = 16384
FUZZ_MAX_LEN_volume_section = 16384
FUZZ_MAX_LEN_session_file = 8192
FUZZ_MAX_LEN_operator_formats = 16384
FUZZ_MAX_LEN_apply_journal = 4096

.PHONY: deps configure build run test bench bench-volume screenshot clean asan-engine-build test-sanitize fuzz package

deps:
	bash scripts/install-deps.sh

configure: deps
	$(call CONFIGURE_TREE,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS))

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Only the workbench is built, and it starts with the example pair loaded.
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target nivra
	./$(BUILD)/nivra examples/seismic_spectrum.txt examples/well_spectrum.txt

# The Debian package, $(BUILD)/nivra_<version>_<architecture>.deb: the five
# programs, their manual pages and the desktop files (packaging/), no tests.
package: configure
	cmake --build $(BUILD) -j$(JOBS) --target nivra nivra-design nivra-spectrum nivra-apply \
		nivra-well nivra_man_pages nivra_icons
	cd $(BUILD) && cpack -G DEB

# The engine tests run a second time under the sanitizers; the whole suite runs
# last, so the output ends with its summary. Any failure fails the target.
test: build asan-engine-build
	@status=0; \
	(cd $(ASAN_ENGINE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j$(JOBS)) || status=1; \
	(cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)) || status=1; \
	exit $$status

asan-engine-build: deps
	$(call CONFIGURE_TREE,$(ASAN_ENGINE_BUILD),$(SANITIZE_TREE_FLAGS) -DNIVRA_BUILD_GUI=OFF)
	cmake --build $(ASAN_ENGINE_BUILD) -j$(JOBS)

test-sanitize: deps
	$(call CONFIGURE_TREE,$(SANITIZE_BUILD),$(SANITIZE_TREE_FLAGS))
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZE_GUI_ENV) ctest --output-on-failure -j$(JOBS)

# Each target fuzzes for FUZZ_SECONDS, FUZZ_JOBS at a time, starting from its
# seed corpus in tests/fuzz/corpus/<target>/; new inputs go to
# $(FUZZ_BUILD)/corpus/<target>/, each run's output to $(FUZZ_BUILD)/logs/.
# Ends with a table: executions, executions per second, new units, result.
fuzz: deps
	$(call CONFIGURE_TREE,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIVRA_FUZZ=ON \
		-DNIVRA_BUILD_GUI=OFF -DNIVRA_BUILD_BENCH=OFF)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target nivra_fuzzers
	/usr/bin/python3 scripts/run_fuzzers.py --build $(FUZZ_BUILD) --seconds $(FUZZ_SECONDS) \
		--jobs $(FUZZ_JOBS) $(foreach t,$(FUZZ_TARGETS),$(t):$(FUZZ_MAX_LEN_$(t)))

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/nivra_bench

# The volume tools beside the same work in Python (bench/volume/run_bench.py) on
# a 512 MiB volume, kept in $(BUILD)/bench-volume for the next run. Builds only
# the two tools; takes several minutes.
BENCH_VOLUME_RUNS ?= 3
bench-volume: configure
	cmake --build $(BUILD) -j$(JOBS) --target nivra-spectrum nivra-apply
	/usr/bin/python3 bench/volume/run_bench.py --build $(BUILD) --runs $(BENCH_VOLUME_RUNS)

# The README's pictures: the real windows, offscreen, with the example inputs loaded.
screenshot: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/nivra_screenshot docs/workbench.png
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/nivra_screenshot --wells docs/wells.png docs/wells-dialog.png
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/nivra_screenshot --section docs/section.png

clean:
	rm -rf $(BUILD)
