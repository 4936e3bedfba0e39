# Front door: `make` builds both programs into build/, `make run` builds them
# and starts the QRP edition in the logs folder ~/vorak-logs (`make start`
# only starts it; ARGS="..." hands it options), `make test` builds and runs
# every test, `make package` builds the Debian package
# build/vorak_VERSION_ARCH.deb.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
TEST_BUILD := build/sanitize
CMAKE_FLAGS ?=
# Where `make run` keeps the logs and the settings: `make run LOGS=$HOME/fd2026`
# starts a fresh set.
LOGS ?= $(HOME)/vorak-logs
QVORAK ?= $(CURDIR)/$(BUILD)/qvorak
# The program's options for `make run` and `make start`:
# `make run ARGS="--hub nats://10.0.0.1:4222 --position TENT-2"`.
ARGS ?=
ifeq ($(CI),true)
  WERROR := -DVORAK_WERROR=ON
endif

.PHONY: all run start test deps test-deps package bench clean format

all: deps
	cmake -S . -B $(BUILD) -DVORAK_TESTS=OFF $(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target qvorak vorak vorak-board docs

run: all
	@$(MAKE) --no-print-directory start

# Starts the built qvorak in the folder of the logs, made if missing; never
# in the checkout, so that its files stay out of the source tree.
start:
	@mkdir -p "$(LOGS)"
	@echo "qvorak starts in $(LOGS); its logs are there"
	cd "$(LOGS)" && exec "$(QVORAK)" $(ARGS)

# What building and running need; the tests add their compilers and libraries.
deps:
	@./scripts/ensure-deps

test-deps:
	@./scripts/ensure-deps --tests

test: test-deps
	cmake -S . -B $(TEST_BUILD) -DVORAK_SANITIZE=ON -DVORAK_TESTS=ON $(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

package: deps
	@./scripts/ensure-deps dpkg-dev
	cmake -S . -B $(BUILD) -DVORAK_TESTS=OFF $(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target package

bench: test-deps
	cmake -S . -B build/bench -DVORAK_BENCH=ON -DVORAK_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
