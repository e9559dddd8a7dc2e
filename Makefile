# The set-up commands: `make run` and `make test` (see README.md); `make help` lists the rest.
SHELL := /bin/bash
.DEFAULT_GOAL := help
# cmake --build runs make below this one; its "Entering directory" lines tell nothing here.
MAKEFLAGS += --no-print-directory

# Debian 12 packages: what building and running the program needs ...
RUN_PACKAGES := build-essential cmake pkg-config g++ dpkg-dev file python3 \
                libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libicu-dev \
                bubblewrap xdg-dbus-proxy xvfb xauth openbox xdotool x11-utils imagemagick
# ... and what the tests, the benchmarks, the sanitizer and fuzz builds add.
TEST_PACKAGES := clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev \
                 libx11-dev valgrind iproute2 dbus desktop-file-utils appstream lintian \
                 webkit2gtk-driver python3-selenium weston
# node and npm for the client's tests: Debian's, unless the machine has its own already (a
# node from elsewhere brings its own npm, which Debian's npm package would conflict with).
NODE_PACKAGES := $(if $(shell command -v node),,nodejs) $(if $(shell command -v npm),,npm)

BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-dev
JOBS ?= $(shell nproc)
# The end-to-end and WebDriver tests mostly wait on their pages: twice as many tests as cores
# keep the cores busy (at most 16 at once).
TEST_JOBS ?= $(shell n=$$(( $$(nproc) * 2 )); echo $$(( n < 16 ? n : 16 )))
# Where `make install` puts the program; DESTDIR (from the environment or the command line)
# stages it under another root.
PREFIX ?= /usr/local

# The one configuration of the development build: `make dev`, `test`, `webdriver-test` and
# `bench` share it, so going from one to another rebuilds nothing.
DEV_CONFIGURE := cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                 -DDEVELOPMENT_BUILD=ON -DWARNINGS_AS_ERRORS=ON
# Ctrl+C ends the program and leaves make's own run quiet.
FOREGROUND := python3 tools/own_foreground.py

.PHONY: help deps run-deps build run install package dev-build dev test webdriver-test test-asan \
        test-tsan bench fuzz fuzz-smoke clean

help: ## this list
	@awk -F ':.*## ' '/^[a-z-]+:.*## / { printf "  make %-16s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)

# Installs those of the given Debian packages that are missing.
define install_packages
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
	    | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	    $$SUDO apt-get update -q && \
	    DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi
endef

run-deps: ## install the Debian packages that building and running the program need
	$(call install_packages,$(RUN_PACKAGES))

deps: ## install those and what the tests need (node and npm included)
	$(call install_packages,$(RUN_PACKAGES) $(TEST_PACKAGES) $(NODE_PACKAGES))

build: run-deps ## build the release program in build/
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=OFF \
	    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build ## build the release program and start it (on a virtual display without one)
	$(FOREGROUND) tools/run-app.sh $(BUILD_DIR)/talvesco

install: build ## install the release program, stripped, under PREFIX (DESTDIR stages it)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --strip

package: build ## build the .deb in build/packages/
	cd $(BUILD_DIR) && cpack -G DEB -B packages

dev-build: deps ## build the development program build-dev/talvesco and its talvesco-access
	$(DEV_CONFIGURE)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS) --target talvesco talvesco-access

# The development build against the playground on http://localhost:3000/ (playground/): every
# command the page may call, events, a channel and a menu, through client/talvesco.js.
dev: dev-build ## start the development build against the playground on localhost:3000
	$(FOREGROUND) python3 playground/serve.py --access $(TEST_BUILD_DIR)/talvesco-access -- \
	    tools/run-app.sh $(TEST_BUILD_DIR)/talvesco

# Every test in the development build (it loads http://localhost:3000/, where the end-to-end
# tests serve their pages).
test: deps ## build build-dev/ and run every test
	$(DEV_CONFIGURE)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS)

# WebKitWebDriver starts the development build for a session and Debian's python3-selenium
# drives it; a release build refuses.
webdriver-test: deps ## run only the WebDriver tests
	$(DEV_CONFIGURE)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS) --target talvesco talvesco-release talvesco-access
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS) -L webdriver

# The unit and end-to-end tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the unit tests with ThreadSanitizer; each builds only what it runs. What the toolkit
# libraries keep until exit is suppressed (tools/sanitizers/*.supp, each entry with its reason).
# The page scripts' tests run under node, with nothing of the build: the development build's
# run answers for them.
# -O1, the level the sanitizers' documentation asks for, and line tables, all a report needs:
# a quarter less compile time than -O2 with full debug information. The common headers come
# precompiled (a quarter less again); the development build, without, checks the includes.
SANITIZER_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=ON \
                   -DWARNINGS_AS_ERRORS=ON -DBUILD_BENCHMARKS=OFF -DPRECOMPILE_COMMON_HEADERS=ON \
                   -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='-O1 -g1 -DNDEBUG' \
                   -DCMAKE_C_FLAGS_RELWITHDEBINFO='-O1 -g1 -DNDEBUG'
SANITIZER_TESTS := -E '^scripts\.'
test-asan: deps ## the unit and end-to-end tests under ASan + UBSan, in build-asan/
	cmake -S . -B build-asan $(SANITIZER_FLAGS) -DSANITIZE=address
	cmake --build build-asan -j $(JOBS) --target unit_programs e2e_programs
	cd build-asan && \
	    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tools/sanitizers/ubsan.supp \
	    ctest --output-on-failure -j $(TEST_JOBS) -L 'unit|e2e' $(SANITIZER_TESTS)

test-tsan: deps ## the unit tests under TSan, in build-tsan/
	cmake -S . -B build-tsan $(SANITIZER_FLAGS) -DSANITIZE=thread
	cmake --build build-tsan -j $(JOBS) --target unit_programs
	cd build-tsan && \
	    TSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
	    ctest --output-on-failure -j $(TEST_JOBS) -L unit $(SANITIZER_TESTS)

# bench/README.md says how to run each.
bench: deps ## build what the benchmarks run, in build-dev/
	$(DEV_CONFIGURE)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS) --target talvesco bench_floor bench_shell_payload url_bench

fuzz: deps ## build the libFuzzer targets with clang, in build-fuzz/
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBUILD_FUZZERS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

# Corpora stay in build-fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz-smoke: fuzz ## run every fuzz target for FUZZ_SECONDS (default 60) each
	tools/fuzz-smoke.sh build-fuzz $(FUZZ_SECONDS)

clean: ## remove every build folder
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) build-fuzz build-asan build-tsan
