# make run: install what is missing, build, convert the example (or FILE=path).
# make test: install what is missing, build, run every test.
# make test-sanitize: the same under the address and undefined-behaviour sanitizers.
# make test-threads: the tests without the window under the thread sanitizer.
# make fuzz: build the fuzz targets with clang and run each for FUZZ_SECONDS (default 600).
PRESET ?= release
BUILD := build/$(PRESET)
FILE ?= examples/site1.rw5

.PHONY: all bootstrap build run test bench test-sanitize test-threads fuzz clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

run: build
	@scripts/run "$(BUILD)" "$(FILE)"

test: build
	ctest --preset $(PRESET) --output-on-failure

# The pass against merely reading the same bytes, then the converter on files of 100
# thousand to 5 million lines against cat and wc -l.
bench: build
	$(BUILD)/bench/bench_process
	bench/run-large-file.sh $(BUILD)

test-sanitize: bootstrap
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize
	ctest --preset sanitize --output-on-failure

# The converter reads, converts and writes on threads of its own.
test-threads: bootstrap
	cmake --preset threads >/dev/null
	cmake --build --preset threads
	ctest --preset threads --output-on-failure

fuzz: bootstrap
	@scripts/fuzz

clean:
	rm -rf build
