# make run   install what is missing, check the display, build the programs, start the
#            console on a virtual device
# make test  install what is missing, build, run the whole suite offscreen
# make fuzz  build the fuzz targets with clang and run each RUNS times (default 100000)
# make package  the .deb and the installer folder (.tar.gz) in the build folder
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
RUNS ?= 100000
FUZZ_TARGETS = fuzz_virtual_device fuzz_status_report fuzz_loaders fuzz_picture_import fuzz_encoders
JOBS ?= $(shell nproc)
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure

PROGRAMS = MRK4820C-RB-V1.0 captionctl caption-sim

.PHONY: all deps configure build run test sanitize fuzz bench package clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The display first, so a missing one is said before minutes of building; then only the
# programs, not the tests and benchmarks.
run: deps
	scripts/run-console --check-display
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS) --target $(PROGRAMS)
	scripts/run-console $(BUILD)

test: build
	cd $(BUILD) && $(CTEST)

# The same suite with address and undefined-behaviour sanitizers.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCONSOLE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  $(CTEST)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCONSOLE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(FUZZ_TARGETS)
	scripts/run-fuzz $(FUZZ_BUILD) $(RUNS) $(FUZZ_TARGETS)

bench: build
	$(BUILD)/bin/bench_serial
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/bench_convert

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
