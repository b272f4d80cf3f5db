# The two commands of the README: `make run` and `make check`.
BUILD      := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
VALGRIND_BUILD := build-valgrind
WIN_BUILD  := build-win
# The Debian package's binary is linked dynamically, as Debian wants it.
DEB_BUILD  := build-deb
# Seconds each fuzz target runs: `make fuzz`, and the short pass of CI.
FUZZ_SECONDS ?= 60
FUZZ_SHORT_SECONDS ?= 3
# No test may hang a run: one that passes its time limit is run again once
# (a machine under heavy load can starve one), then counts as failed.
CTEST       = ctest --output-on-failure -j $(JOBS) --timeout 600 --repeat after-timeout:2
JOBS       := $(shell nproc 2>/dev/null || echo 2)
# Under wine a case is also run again once after a failure: on a loaded
# machine wine itself now and then fails a start (a process that ends at
# once with status 1, or a helper of its own that holds the output open).
WIN_CTEST   = ctest --output-on-failure -j $(JOBS) --timeout 600 --repeat until-pass:2
# Where `make install` puts the binary and the manual page; DESTDIR is
# prepended for staged installs. The note it prints names the path without
# DESTDIR: the one the shell will have once the stage is in place.
PREFIX     ?= /usr/local
BINDIR     := $(DESTDIR)$(PREFIX)/bin
MANDIR     := $(DESTDIR)$(PREFIX)/share/man/man1

.PHONY: all build run check test asan check-valgrind bench fuzz fuzz-build fuzz-short install install-files \
  uninstall clean win win-build check-win win-zip deb deb-build check-deb

# What a step needs and the machine lacks is installed first (quiet and
# quick when everything is there); the step itself runs in a second make,
# so nothing is configured before the packages are in place.
DEPS := tools/install-deps

all: build

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run:
	$(DEPS) build
	$(MAKE) --no-print-directory build
	./$(BUILD)/zyxsh

test: build
	cd $(BUILD) && $(CTEST)

$(ASAN_BUILD)/Makefile:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZYXSH_SANITIZE=ON

asan: $(ASAN_BUILD)/Makefile
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=abort_on_error=0:halt_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  $(CTEST)

# Every test in a normal build, then again with the sanitizers.
check:
	$(DEPS) check
	$(MAKE) --no-print-directory test asan

# The script tests with the shell under valgrind's memcheck; any error it
# finds fails the case (exit code 99). Slow, so not part of check. The
# binary is linked dynamically: memcheck cannot watch a static one's heap.
$(VALGRIND_BUILD)/Makefile:
	cmake -S . -B $(VALGRIND_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYXSH_STATIC=OFF

check-valgrind: $(VALGRIND_BUILD)/Makefile
	cmake --build $(VALGRIND_BUILD) -j $(JOBS)
	cd $(VALGRIND_BUILD) && \
	  SCRIPT_RUNNER_WRAPPER="$$(command -v valgrind) --error-exitcode=99 -q --leak-check=full --errors-for-leak-kinds=definite" \
	  SCRIPT_RUNNER_TIMEOUT=300 ctest --output-on-failure -j $(JOBS) -R '^script/'

bench:
	$(DEPS) bench
	$(MAKE) --no-print-directory build
	bench/run.sh $(BUILD)/zyxsh

# libFuzzer targets over the text functions (clang only).
$(FUZZ_BUILD)/Makefile:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DZYXSH_FUZZ=ON

fuzz-build: $(FUZZ_BUILD)/Makefile
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz:
	$(DEPS) fuzz
	$(MAKE) --no-print-directory fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-short:
	$(DEPS) fuzz
	$(MAKE) --no-print-directory fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SHORT_SECONDS)

# The Windows console build (a static zyxsh.exe, cross-compiled with
# mingw-w64) and its tests under wine: unit tests, script cases and
# terminal cases (tests/win32.cmake). The cases are run by the script
# runner and the terminal driver of the normal build.
$(WIN_BUILD)/Makefile:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZYXSH_NATIVE_BUILD=$(abspath $(BUILD))

win-build: $(WIN_BUILD)/Makefile
	cmake --build $(WIN_BUILD) -j $(JOBS)

win:
	$(DEPS) win
	$(MAKE) --no-print-directory win-build

check-win:
	$(DEPS) win
	$(MAKE) --no-print-directory win-build $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target script_runner terminal_driver
	cd $(WIN_BUILD) && TERMINAL_CHECK_MS=10000 $(WIN_CTEST)

install: build
	$(MAKE) --no-print-directory install-files

# The install layout of a binary built already (BUILD names its tree).
install-files:
	install -d $(BINDIR) $(MANDIR)
	install -m 0755 $(BUILD)/zyxsh $(BINDIR)/zyxsh
	install -m 0644 zyxsh.1 $(MANDIR)/zyxsh.1
	@echo 'zyxsh is installed as $(PREFIX)/bin/zyxsh. To make it your login shell:'
	@echo '    echo $(PREFIX)/bin/zyxsh | sudo tee -a /etc/shells'
	@echo '    chsh -s $(PREFIX)/bin/zyxsh'
	@echo 'Programs that send POSIX shell syntax through $$SHELL -c then get DOS words:'
	@echo 'the README (Installing) tells how to point them at /bin/sh.'

uninstall:
	rm -f $(BINDIR)/zyxsh $(MANDIR)/zyxsh.1

# zyxsh_VERSION_ARCH.deb in the current directory, from the install
# layout under /usr (tools/make-deb), and its check by lintian, which
# fails on any error; lintian is not part of `make check`.
$(DEB_BUILD)/Makefile:
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DZYXSH_STATIC=OFF

deb-build: $(DEB_BUILD)/Makefile
	cmake --build $(DEB_BUILD) -j $(JOBS) --target zyxsh

deb:
	$(DEPS) deb
	$(MAKE) --no-print-directory deb-build
	tools/make-deb $(DEB_BUILD)

check-deb:
	$(DEPS) check-deb
	$(MAKE) --no-print-directory deb-build
	lintian --fail-on error $$(tools/make-deb $(DEB_BUILD))

# zyxsh-VERSION-win64.zip in the current directory: zyxsh.exe, the README
# and INSTALL.txt, packed with cmake's own zip writer.
win-zip:
	$(DEPS) win
	$(MAKE) --no-print-directory win-build
	tools/make-win-zip $(WIN_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(VALGRIND_BUILD) $(WIN_BUILD) $(DEB_BUILD)
