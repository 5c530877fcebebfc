# Thin wrapper over CMake; see README.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FILE       ?= $(BUILD)/demo.dat
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 300

# The clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets.
BUILD_ASAN = { [ -f $(ASAN_BUILD)/build.ninja ] || CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja \
	    -DCMAKE_BUILD_TYPE=Debug -DSECVIEW_SANITIZE=ON -DSECVIEW_FUZZ=ON -DSECVIEW_BENCH=OFF; } && \
	cmake --build $(ASAN_BUILD) -j $(JOBS)

.PHONY: all deps run test fuzz bench install package clean

all: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/deps.sh --check >/dev/null || tools/deps.sh

run: all
	@$(BUILD)/secview $(FILE)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(BUILD_ASAN)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L 'unit|scenario|fuzz'

# Random fuzzing, FUZZ_SECONDS per target; never part of the test gate.
fuzz: all
	@$(BUILD_ASAN)
	@tools/fuzz.sh $(ASAN_BUILD) $(FUZZ_SECONDS)

bench: all
	@bench/run_all.sh $(BUILD)

install: all
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
