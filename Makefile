# Thin wrapper over CMake; see README.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FILE       ?= $(BUILD)/demo.dat
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 300

# Names reach the shell quoted: a FILE, BUILD, ASAN_BUILD or PREFIX with blanks
# (or quotes) stays one argument. FILE goes through the environment, so that no
# character of it is read by the shell, and a FILE given on the command line or
# in the environment is taken as typed ($ included).
quote = '$(subst ','\'',$(1))'

# The clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets.
BUILD_ASAN = { [ -f $(call quote,$(ASAN_BUILD)/build.ninja) ] || CXX=clang++ cmake -S . -B $(call quote,$(ASAN_BUILD)) -G Ninja \
	    -DCMAKE_BUILD_TYPE=Debug -DSECVIEW_SANITIZE=ON -DSECVIEW_FUZZ=ON -DSECVIEW_BENCH=OFF; } && \
	cmake --build $(call quote,$(ASAN_BUILD)) -j $(call quote,$(JOBS))

.PHONY: all deps run test fuzz bench pictures install package clean

all: deps
	@[ -f $(call quote,$(BUILD)/build.ninja) ] || cmake -S . -B $(call quote,$(BUILD)) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(call quote,$(BUILD)) -j $(call quote,$(JOBS))

deps:
	@tools/deps.sh --check >/dev/null || tools/deps.sh

run: export SECVIEW_RUN_FILE = $(if $(filter file default,$(origin FILE)),$(FILE),$(value FILE))
run: all
	@$(call quote,$(BUILD)/secview) "$$SECVIEW_RUN_FILE"

test: all
	ctest --test-dir $(call quote,$(BUILD)) --output-on-failure -j $(call quote,$(JOBS))
	@$(BUILD_ASAN)
	ctest --test-dir $(call quote,$(ASAN_BUILD)) --output-on-failure -j $(call quote,$(JOBS)) -L 'unit|scenario|fuzz|storm'

# Random fuzzing, FUZZ_SECONDS per target; never part of the test gate.
fuzz: all
	@$(BUILD_ASAN)
	@tools/fuzz.sh $(call quote,$(ASAN_BUILD)) $(call quote,$(FUZZ_SECONDS))

bench: all
	@bench/run_all.sh $(call quote,$(BUILD))

# The pictures of README.md and docs/guide.md, made anew from the program.
pictures: all
	@SECVIEW_BUILD=$(call quote,$(BUILD)) tools/pictures.sh make

install: all
	cmake --install $(call quote,$(BUILD)) --prefix $(call quote,$(or $(PREFIX),/usr/local))

package: all
	cd $(call quote,$(BUILD)) && cpack -G DEB

clean:
	rm -rf $(call quote,$(BUILD)) $(call quote,$(ASAN_BUILD))
