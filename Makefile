# Haulway: `make play` sets up and plays, `make test` sets up and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test build deps bench asan fuzz clean install package check-install

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/src/app/haulway $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Installs under PREFIX (default /usr/local; DESTDIR works as usual): games/haulway, its assets in
# share/haulway, the desktop entry, icons, metainfo and manual page.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/ (haulway_VERSION_ARCH.deb); install it with apt-get install ./FILE.
package: build
	cd $(BUILD) && cpack -G DEB

# Installs into a temporary prefix and from the package, runs the installed game, removes it.
check-install: build
	bash scripts/check-install $(BUILD)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DHAULWAY_SANITIZE=ON -DHAULWAY_BENCH=OFF $(CMAKE_FLAGS)"

# The scene-document and play-script readers under libFuzzer (clang, ASan + UBSan, build-fuzz),
# side by side for FUZZ_SECONDS each; CI runs them for a minute.
FUZZ_SECONDS ?= 600
fuzz: deps
	JOBS=$(JOBS) bash fuzz/run $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-fuzz
