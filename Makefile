# Short names for the CMake presets. `make test PRESET=asan` runs the tests under the sanitizers.

PRESET ?= dev
JOBS ?= $(shell nproc)
BENCH_MEDIA ?= $(CURDIR)/out/bench
FUZZ_TARGETS ?= $(basename $(notdir $(wildcard fuzz/targets/*.cpp)))
FUZZ_SECONDS ?= 600
CAMPAIGN_RUNS ?= 1000
# Three alternating pairs on four processors, as a user's machine would give both sides.
TRANSCODE_BENCH = python3 -B bench/transcode_speed.py out/release/bin/deduva $(BENCH_MEDIA) --rounds 3 --processors 0-3
CXX_FILES = git ls-files -z --cached --others --exclude-standard '*.h' '*.cpp'

.PHONY: build test test-whole bench bench-transcode bench-ffmpeg bench-vcd bench-sd fuzz demo check-install packages \
	format lint clean

build: packages
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# Each test program once as one process, so that a test which leaves the process changed for the next is seen.
test-whole: build
	ctest --preset $(PRESET)-whole -j $(JOBS)

# Takes 16 GB in BENCH_MEDIA, and 14 GB of memory for the checks.
bench: PREVIEW_CHECKS =
bench: packages
	cmake --preset release -DDEDUVA_BUILD_TESTS=ON
	cmake --build --preset release -j $(JOBS) --target deduva scale_checks menu_project menu_speed serve_drive decoder_speed motion_speed upgrade_speed edit_in_place
	$(SUMMARY_START)
	python3 -B bench/speed.py out/release/bin/deduva $(BENCH_MEDIA)
	python3 -B bench/archive_speed.py out/release/bin/deduva $(BENCH_MEDIA)
	python3 -B bench/recording.py out/release/bin/deduva out/release/bin/serve_drive $(BENCH_MEDIA)
	python3 -B bench/recording.py out/release/bin/deduva out/release/bin/serve_drive $(BENCH_MEDIA) --medium tape --dd-block 32k
	python3 -B bench/video_cd.py out/release/bin/deduva $(BENCH_MEDIA) --summary $(BENCH_SUMMARY)
	python3 -B bench/import_kinds.py out/release/bin/deduva $(BENCH_MEDIA)
	$(AGAINST_FFMPEG)
	FONTCONFIG_FILE=$(CURDIR)/tests/support/fonts.conf out/release/bin/menu_project $(BENCH_MEDIA)/menu --pal --blur 6
	FONTCONFIG_FILE=$(CURDIR)/tests/support/fonts.conf out/release/bin/menu_speed $(BENCH_MEDIA)/menu
	$(TRANSCODE_BENCH) --summary $(BENCH_SUMMARY)
	out/release/bin/decoder_speed
	out/release/bin/upgrade_speed $(BENCH_MEDIA)
	TMPDIR=$(BENCH_MEDIA) out/release/bin/edit_in_place $(BENCH_MEDIA)
	DEDUVA_BENCH_MEDIA=$(BENCH_MEDIA) TMPDIR=$(BENCH_MEDIA) out/release/bin/scale_checks
	out/release/bin/motion_speed $(BENCH_MEDIA)/motion
	$(SUMMARY_END)

# The transcoding benchmark alone: time, processor time, memory and PSNR against ffmpeg's; about 2 GB.
bench-transcode: packages
	cmake --preset release -DDEDUVA_BUILD_TESTS=ON
	cmake --build --preset release -j $(JOBS) --target deduva
	$(TRANSCODE_BENCH)

# The figures that are measured against ffmpeg on the same processors, the menus' thumbnails and playback,
# printed together at the end (by `make bench` with the Video CD's and the transcodes'). Takes 3 GB in
# BENCH_MEDIA. The load before and after is printed, since the figures hold only at that load. PLAY_SECONDS
# shortens the title that plays.
BENCH_PROCESSORS ?= 0-2
MENU_ROUNDS ?= 5
PLAY_ROUNDS ?= 10
PLAY_SECONDS ?= 600
BENCH_SUMMARY = $(BENCH_MEDIA)/against-ffmpeg.txt
# `make bench` runs the preview's other checks beside its playback; PREVIEW_CHECKS is empty there.
PREVIEW_CHECKS ?= --playback-only
define SUMMARY_START
	@mkdir -p $(BENCH_MEDIA) && uptime > $(BENCH_SUMMARY)
endef
define SUMMARY_END
	@uptime >> $(BENCH_SUMMARY)
	@echo "Against ffmpeg:" && cat $(BENCH_SUMMARY)
endef
define AGAINST_FFMPEG
	-python3 -B bench/menu_thumbnails.py out/release/bin/deduva $(BENCH_MEDIA) --processors $(BENCH_PROCESSORS) \
		--rounds $(MENU_ROUNDS) --summary $(BENCH_SUMMARY)
	-python3 -B bench/preview.py out/release/bin/deduva $(BENCH_MEDIA) --processors $(BENCH_PROCESSORS) \
		--rounds $(PLAY_ROUNDS) $(PREVIEW_CHECKS) --seconds $(PLAY_SECONDS) --summary $(BENCH_SUMMARY)
endef
bench-ffmpeg: packages
	cmake --preset release -DDEDUVA_BUILD_TESTS=ON
	cmake --build --preset release -j $(JOBS) --target deduva
	$(SUMMARY_START)
	$(AGAINST_FFMPEG)
	$(SUMMARY_END)

# A Video CD's add and build against the flushed remux, alone; VCD_MINUTES of film in place of a full disc's 80.
# Then the pictures of ordinary films on a Video CD and a Super Video CD beside ffmpeg's, at the same rate.
VCD_MINUTES ?= 80
VCD_ROUNDS ?= 5
VCD_KINDS ?= vcd
bench-vcd: packages
	cmake --preset release -DDEDUVA_BUILD_TESTS=ON
	cmake --build --preset release -j $(JOBS) --target deduva
	python3 -B bench/video_cd.py out/release/bin/deduva $(BENCH_MEDIA) --minutes $(VCD_MINUTES) \
		--rounds $(VCD_ROUNDS) --kinds $(VCD_KINDS) --processors $(BENCH_PROCESSORS)

# The SD films, a camcorder's interlaced capture, a test pattern woven into fields and two grainy films,
# against ffmpeg coding them in the DVD preset's own structure (time, processor time, memory and PSNR at the
# same rate), and the Video CD's add and build against the flushed remux, printed side by side at the end,
# all pinned to SD_PROCESSORS. Takes 2 GB.
SD_PROCESSORS ?= 0-3
SD_ROUNDS ?= 3
bench-sd: packages
	cmake --preset release -DDEDUVA_BUILD_TESTS=ON
	cmake --build --preset release -j $(JOBS) --target deduva
	$(SUMMARY_START)
	-python3 -B bench/transcode_speed.py out/release/bin/deduva $(BENCH_MEDIA) --rounds $(SD_ROUNDS) \
		--processors $(SD_PROCESSORS) --only sd-interlaced.mkv sd-woven.mkv sd-film.mkv sd-grain.mkv --summary $(BENCH_SUMMARY)
	-python3 -B bench/video_cd.py out/release/bin/deduva $(BENCH_MEDIA) --minutes $(VCD_MINUTES) \
		--rounds $(VCD_ROUNDS) --kinds vcd --processors $(SD_PROCESSORS) --summary $(BENCH_SUMMARY)
	$(SUMMARY_END)

fuzz:
	@scripts/install-packages fuzz/packages.txt
	$(MAKE) build PRESET=fuzz
	fuzz/make-seeds out/fuzz/corpus out/fuzz/bin/deduva
	printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I {} fuzz/run {} $(FUZZ_SECONDS)
	JOBS=$(JOBS) python3 -B fuzz/campaign.py out/fuzz/bin/deduva $(CAMPAIGN_RUNS)

demo:
	$(MAKE) build PRESET=release
	@scripts/demo

check-install: demo
	scripts/check-install

packages:
	@scripts/install-packages

format: packages
	$(CXX_FILES) | xargs -0 -P $(JOBS) -n 50 clang-format -i

lint: packages
	$(CXX_FILES) | xargs -0 -P $(JOBS) -n 50 clang-format --dry-run --Werror
	scripts/check-layers
	scripts/check-status-codes
	scripts/check-function-length
	scripts/check-window-words
	scripts/check-cd-facts
	scripts/check-dvd-facts
	scripts/check-ffmpeg-owners
	scripts/check-decoder-sets

clean:
	rm -rf out
