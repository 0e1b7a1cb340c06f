# Thin wrapper over CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all demo check sanitize tsan install clean deps

all: $(BUILD)/zade

deps:
	@sh tools/ensure-deps.sh

$(BUILD)/Makefile: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

$(BUILD)/zade: deps $(BUILD)/Makefile FORCE
	cmake --build $(BUILD) -j $(JOBS)

# Converts the bundled example and shows the result with its prototype
# listing. -u writes the listing's banner in UTF-8, which nearly every
# terminal reads, whatever the locale says.
demo: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target zade
	@echo '$$ zade -u -e examples/calc.c'
	@$(BUILD)/zade -u -e examples/calc.c

# Builds everything and runs every test.
check: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) check BUILD=build-asan CMAKE_FLAGS="-DZADE_SANITIZE=ON -DZADE_WERROR=ON $(CMAKE_FLAGS)"

# The same tests under ThreadSanitizer: conversions on several threads at
# once (-i, and the unit test that runs eight) must share nothing.
tsan:
	$(MAKE) check BUILD=build-tsan CMAKE_FLAGS="-DZADE_TSAN=ON -DZADE_WERROR=ON $(CMAKE_FLAGS)"

install: $(BUILD)/zade
	cmake --install $(BUILD)

clean:
	rm -rf build build-asan build-tsan build-ci

FORCE:
