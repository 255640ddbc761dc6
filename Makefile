# make run: install what building and running need, build the two programs, open or convert
#   the example (or FILE=path).
# make test: install what is missing of that and of what the tests need, build everything,
#   run every test.
# make package: build everything and the two Debian packages (build/release/package/).
# make test-sanitize: the same under the address and undefined-behaviour sanitizers.
# make test-threads: the tests without the window under the thread sanitizer.
# make fuzz: build the fuzz targets with clang and run each for FUZZ_SECONDS (default 600).
# make tidy: clang-tidy over the libraries and the programs (not the tests) of the build.
# WERROR=1 (as CI sets it) makes every compiler warning fail the build.
PRESET ?= release
BUILD := build/$(PRESET)
FILE ?= examples/site1.rw5
WARNINGS := -DCMAKE_COMPILE_WARNING_AS_ERROR=$(if $(WERROR),ON,OFF)

.PHONY: all bootstrap bootstrap-build configure configure-programs build run test package bench test-sanitize test-threads fuzz tidy clean

all: build

bootstrap:
	@scripts/bootstrap test

bootstrap-build:
	@scripts/bootstrap build

configure: bootstrap
	cmake --preset $(PRESET) $(WARNINGS) -DTAMSEL_BUILD_TESTS=ON -DTAMSEL_BUILD_BENCH=ON >/dev/null

# Without the tests and the benchmarks, whose libraries make run does not install.
configure-programs: bootstrap-build
	cmake --preset $(PRESET) $(WARNINGS) -DTAMSEL_BUILD_TESTS=OFF -DTAMSEL_BUILD_BENCH=OFF >/dev/null

build: configure
	cmake --build --preset $(PRESET)

# Only what it runs: not the tests and the benchmarks.
run: configure-programs
	cmake --build --preset $(PRESET) --target programs
	@scripts/run "$(BUILD)" "$(FILE)"

test: build
	ctest --preset $(PRESET) --output-on-failure

package: build
	cmake --build --preset $(PRESET) --target package

# The pass against merely reading the same bytes, then the converter on files of 100
# thousand to 5 million lines against cat and wc -l.
bench: build
	$(BUILD)/bench/bench_process
	bench/run-large-file.sh $(BUILD)

test-sanitize: bootstrap
	cmake --preset sanitize $(WARNINGS) >/dev/null
	cmake --build --preset sanitize
	ctest --preset sanitize --output-on-failure

# The converter reads, converts and writes on threads of its own.
test-threads: bootstrap
	cmake --preset threads $(WARNINGS) >/dev/null
	cmake --build --preset threads
	ctest --preset threads --output-on-failure

fuzz: bootstrap
	@scripts/fuzz

tidy: build
	scripts/check-tidy $(BUILD)

clean:
	rm -rf build
