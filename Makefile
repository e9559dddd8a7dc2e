# The two set-up commands: `make run` and `make test` (see README.md).
SHELL := /bin/bash

# Debian 12 packages the build, the tests and `make run` need.
PACKAGES := build-essential cmake pkg-config g++ clang libclang-rt-14-dev \
            libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libicu-dev \
            libgtest-dev libgmock-dev googletest libbenchmark-dev libx11-dev \
            xvfb xauth openbox xdotool x11-utils imagemagick python3 valgrind \
            dpkg-dev desktop-file-utils appstream lintian dbus bubblewrap xdg-dbus-proxy \
            webkit2gtk-driver python3-selenium weston

BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-dev
JOBS ?= $(shell nproc)

.PHONY: deps build build-dev run dev test webdriver-test test-asan test-tsan install package fuzz fuzz-smoke bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
	    | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing: $$missing"; \
	    SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	    $$SUDO apt-get update -q && \
	    DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

# Where `make install` puts the program; DESTDIR (from the environment or the command line)
# stages it under another root.
PREFIX ?= /usr/local

# The delivered program: a release build.
build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=OFF \
	    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS)

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR)

# The .deb of the release build, in $(BUILD_DIR)/packages.
package: build
	cd $(BUILD_DIR) && cpack -G DEB -B packages

run: build
	tools/run-app.sh $(BUILD_DIR)/talvesco

# The development build against the playground on http://localhost:3000/ (playground/): every
# command the page may call, events, a channel and a menu, through client/talvesco.js.
dev: deps
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS) --target talvesco talvesco-access
	python3 playground/serve.py --access $(TEST_BUILD_DIR)/talvesco-access -- \
	    tools/run-app.sh $(TEST_BUILD_DIR)/talvesco

# Every test: a development build (it loads http://localhost:3000/, where the end-to-end
# tests serve their pages), warnings as errors.
test: deps
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=ON \
	    -DWARNINGS_AS_ERRORS=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The WebDriver tests alone (`make test` runs them too): WebKitWebDriver starts the development
# build for a session and Debian's python3-selenium drives it; a release build refuses.
webdriver-test: deps
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=ON \
	    -DWARNINGS_AS_ERRORS=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS) --target talvesco talvesco-release
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -L webdriver

# The unit and end-to-end tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the unit tests with ThreadSanitizer. What the toolkit libraries keep until exit is
# suppressed (tools/sanitizers/*.supp, each entry with its reason).
SANITIZER_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=ON \
                   -DWARNINGS_AS_ERRORS=ON -DBUILD_BENCHMARKS=OFF
UNIT_TARGETS := unit_base unit_menu unit_window unit_bridge unit_commands unit_runtime \
                unit_context unit_lib unit_platform_gtk
test-asan: deps
	cmake -S . -B build-asan $(SANITIZER_FLAGS) -DSANITIZE=address
	cmake --build build-asan -j $(JOBS)
	cd build-asan && \
	    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tools/sanitizers/ubsan.supp \
	    ctest --output-on-failure -j $(JOBS) -L 'unit|e2e'

test-tsan: deps
	cmake -S . -B build-tsan $(SANITIZER_FLAGS) -DSANITIZE=thread
	cmake --build build-tsan -j $(JOBS) $(addprefix --target ,$(UNIT_TARGETS))
	cd build-tsan && \
	    TSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
	    ctest --output-on-failure -j $(JOBS) -L unit

# Builds what the benchmarks run; bench/README.md says how to run each.
bench: deps
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS) --target talvesco bench_floor url_bench

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBUILD_FUZZERS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 60) each; corpora stay in build-fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz-smoke: fuzz
	tools/fuzz-smoke.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) build-fuzz build-asan build-tsan
