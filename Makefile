# Front door: `make` builds both programs into build/, `make run` starts the
# QRP edition here, `make test` builds and runs every test, `make package`
# builds the Debian package build/vorak_VERSION_ARCH.deb.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
TEST_BUILD := build/sanitize
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  WERROR := -DVORAK_WERROR=ON
endif

.PHONY: all run test deps package bench clean format

all: deps
	cmake -S . -B $(BUILD) -DVORAK_TESTS=OFF $(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target qvorak vorak man_pages

run: all
	./$(BUILD)/qvorak

deps:
	@./scripts/ensure-deps

test: deps
	cmake -S . -B $(TEST_BUILD) -DVORAK_SANITIZE=ON -DVORAK_TESTS=ON $(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

package: deps
	@./scripts/ensure-deps dpkg-dev
	cmake -S . -B $(BUILD) -DVORAK_TESTS=OFF $(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target package

bench: deps
	cmake -S . -B build/bench -DVORAK_BENCH=ON -DVORAK_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
