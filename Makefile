# The two commands a new user runs: `make run` and `make test`.
# Everything else here is a step of those two, or a tool for developers.
JOBS  ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps build test test-asan soak fuzz fuzz-run sample run author menu bench format format-check clean

all: build

deps:
	@bash tools/install_deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --timeout 300

# The same suite under AddressSanitizer + UndefinedBehaviorSanitizer, in its own build folder.
test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKAGERO_SANITIZE=ON -DKAGERO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j$(JOBS) --timeout 600

# The soak at full length: 200000 frames of seeded random input on the sample (the suite runs a
# short one). SOAK_FRAMES, SOAK_SEED change it; the memory figures are printed at the end.
soak: build
	SOAK_FRAMES=$${SOAK_FRAMES:-200000} bash tests/checks/soak.sh $(BUILD) .

# libFuzzer targets, built with clang; fuzz-run gives each a short bounded run on seeds made by our tools.
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAGERO_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j$(JOBS)

fuzz-run: fuzz build
	bash tools/run_fuzz.sh build-fuzz/fuzz $(BUILD)/bin $${FUZZ_SECONDS:-20}

# The sample game: five archives in $(BUILD)/sample-game, the disc in $(BUILD)/sample-disc.
sample: build
	bash tools/make_sample.sh $(BUILD)

run: sample
	$(BUILD)/bin/kagero_ex_app --install-dir $(BUILD)/sample-game

# The install menu on the sample disc. Its registry store, the install folder's base, the
# desktop and the start menu all live under $(BUILD)/menu-home, so `--play` (or the menu's
# "ゲームをプレイする") then starts the game from that registry store. For a run without
# the screens: make menu MENU_ARGS="--install --yes", MENU_ARGS="--play", MENU_ARGS="--uninstall --yes".
MENU_HOME = $(abspath $(BUILD))/menu-home
# The sample from its plain files (build/sample-stage, the sources of sample/ linked in) with live
# reload: an edit of a script, table or definition file in sample/ shows at once, Shift+R reloads.
# The game keeps its own files (sys/, save/, GameErrorLog.txt) in $(BUILD)/author-play.
author: sample
	mkdir -p $(BUILD)/author-play && cp -r $(BUILD)/sample-game/movie $(BUILD)/author-play/
	$(BUILD)/bin/kagero_ex_app --install-dir $(BUILD)/author-play --data-dir $(BUILD)/sample-stage $(AUTHOR_ARGS)

menu: sample
	mkdir -p $(MENU_HOME)/data $(MENU_HOME)/desktop $(MENU_HOME)/config
	KAGERO_CONFIG_HOME=$(MENU_HOME)/config XDG_DATA_HOME=$(MENU_HOME)/data XDG_DESKTOP_DIR=$(MENU_HOME)/desktop \
	  $(BUILD)/bin/kagero_ex_menu $(BUILD)/sample-disc $(MENU_ARGS)

# Every bench/*_bench, then one table of ours against the anchors (bench/report.txt) and the
# growth curves. The start-up bench's window runs on a virtual display when there is none.
bench: sample
	@bash tools/bench_report.sh $(BUILD)

# .clang-format on every tracked source: format-check fails on a difference, format applies it.
format-check: deps
	bash tools/check_format.sh

format: deps
	bash tools/check_format.sh --fix

clean:
	rm -rf build build-asan build-fuzz
