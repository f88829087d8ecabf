# make run   install what is missing, build, start the console on a virtual device
# make test  install what is missing, build, run the whole suite offscreen
# make fuzz  build the fuzz targets with clang and run each RUNS times (default 100000)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
RUNS ?= 100000
FUZZ_TARGETS = fuzz_virtual_device fuzz_status_report fuzz_loaders fuzz_picture_import fuzz_encoders
JOBS ?= $(shell nproc)
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure

.PHONY: all deps build run test sanitize fuzz bench clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	scripts/run-console $(BUILD) run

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

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
