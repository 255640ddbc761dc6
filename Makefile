# make run: install what is missing, build, convert the example (or FILE=path).
# make test: install what is missing, build, run every test.
PRESET ?= release
BUILD := build/$(PRESET)
FILE ?= examples/site1.rw5

.PHONY: all bootstrap build run test bench clean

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

clean:
	rm -rf build
