# make run: install what is missing, build, convert the example (or FILE=path).
# make test: install what is missing, build, run every test.
PRESET ?= release
BUILD := build/$(PRESET)
FILE ?= examples/site1.rw5

.PHONY: all bootstrap build run test clean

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

clean:
	rm -rf build
