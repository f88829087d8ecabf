# make run   install what is missing, build, start the console on a virtual device
# make test  install what is missing, build, run the whole suite offscreen
# make package  the .deb and the installer folder (.tar.gz) in the build folder
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure

.PHONY: all deps build run test sanitize bench package clean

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

bench: build
	$(BUILD)/bin/bench_serial
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/bench_convert

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
