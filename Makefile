# Thin wrapper over CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all demo check sanitize install clean deps

all: $(BUILD)/zade

deps:
	@bash tools/ensure-deps.sh

$(BUILD)/Makefile: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

$(BUILD)/zade: deps $(BUILD)/Makefile FORCE
	cmake --build $(BUILD) -j $(JOBS)

# Converts the bundled example and shows the result with its prototype listing.
demo: $(BUILD)/zade
	$(BUILD)/zade -e examples/calc.c

# Builds everything and runs every test.
check: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) check BUILD=build-asan CMAKE_FLAGS="-DZADE_SANITIZE=ON -DZADE_WERROR=ON $(CMAKE_FLAGS)"

install: $(BUILD)/zade
	cmake --install $(BUILD)

clean:
	rm -rf build build-asan build-ci

FORCE:
