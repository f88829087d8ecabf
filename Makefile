# make run           install what is missing, check the display, build the programs, start the
#                    console on a virtual device
# make test          install what is missing, build, run the whole suite offscreen
# make fuzz          build the fuzz targets with clang and run each RUNS times (default 100000)
# make format-check  the sources as .clang-format lays them out, or a list of differences
# make golden        rewrite tests/golden from the current build, to review and commit
# make package       the .deb and the installer folder (.tar.gz) in the build folder
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
RUNS ?= 100000
FUZZ_TARGETS = fuzz_virtual_device fuzz_status_report fuzz_loaders fuzz_picture_import fuzz_encoders fuzz_network_input
JOBS ?= $(shell nproc)
TEST_JOBS ?= 2
CMAKE_OPTIONS ?=
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(TEST_JOBS)
CLANG_FORMAT ?= clang-format-14

PROGRAMS = MRK4820C-RB-V1.0 captionctl caption-sim

.PHONY: all deps configure build run test sanitize fuzz bench package format-check golden clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake --preset release -B $(BUILD) $(CMAKE_OPTIONS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The display first, so a missing one is said before minutes of building; then only the
# programs, not the tests and benchmarks.
run: deps
	scripts/run-console --check-display
	cmake --preset release -B $(BUILD) $(CMAKE_OPTIONS)
	cmake --build $(BUILD) -j$(JOBS) --target $(PROGRAMS)
	scripts/run-console $(BUILD)

# The suite's summary line ("100% tests passed, ...") is repeated as the last line.
test: build
	cd $(BUILD) && { $(CTEST); echo $$? > ctest.status; } | tee ctest.log
	@grep -E '^[0-9]+% tests passed' $(BUILD)/ctest.log
	@exit $$(cat $(BUILD)/ctest.status)

# The same suite with address and undefined-behaviour sanitizers.
sanitize: deps
	cmake --preset sanitize -B $(SANITIZE_BUILD) $(CMAKE_OPTIONS)
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  $(CTEST)

fuzz: deps
	cmake --preset fuzz -B $(FUZZ_BUILD)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(FUZZ_TARGETS)
	scripts/run-fuzz $(FUZZ_BUILD) $(RUNS) $(FUZZ_TARGETS)

bench: build
	$(BUILD)/bin/bench_serial
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/bench_convert

package: build
	cmake --build $(BUILD) --target package

golden: build
	cd $(BUILD) && UPDATE_GOLDEN=1 CAPTION_SIM=$$PWD/bin/caption-sim QT_QPA_PLATFORM=offscreen \
	  bin/tst_golden

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs $(CLANG_FORMAT) --dry-run --Werror

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
