#!/usr/bin/env python3
"""Times `deduva add` and `build` of a full Video CD and Super Video CD against ffmpeg's remultiplexing of the same
source.

A full disc is 360,000 sectors, one pack each: 80 minutes of Video CD at 75 packs a second, 40 of Super Video CD
at 150. A build flushes what it writes to the disk, so its yardstick is the remux that is flushed too:
`ffmpeg -i film.mpg -target ntsc-vcd -c copy -f vcd` (or `ntsc-svcd`, `-f svcd`), then `sync` of its output. A new
project's `add` of the film and its build into a BIN and CUE pair may take no more than 0.8 of that, and a folder
build of the project no more than the remux. Both sides are pinned to the same processors and run one after the
other in each round; neither build may hold more than 100 MB of memory. The sources are encoded once and kept in
the media folder; `--minutes` makes a shorter one, for a look that the machine's other work disturbs less.

In the same run, the pictures of ordinary films on both discs against ffmpeg's at the same rate
(`video_cd_pictures.py`).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

import timing
import video_cd_pictures

IMAGE_LIMIT = 0.8
FOLDER_LIMIT = 1.0
MEMORY_LIMIT_MB = 100


class Kind:
    def __init__(self, name, minutes, picture, target):
        self.name, self.minutes, self.picture, self.target = name, minutes, picture, target

    # The targets code at a constant rate, which the picture fills whatever it shows.
    def source(self, seconds: int) -> str:
        rate = "" if self.name == "vcd" else " -b:v 2200k -minrate 2200k -maxrate 2200k"
        return (f"-f lavfi -i testsrc2=s={self.picture}:r=30000/1001:d={seconds} "
                f"-f lavfi -i sine=sample_rate=44100:d={seconds} -ac 2 -aspect 4:3 -target {self.target}{rate}")


KINDS = {"vcd": Kind("vcd", 80, "352x240", "ntsc-vcd"), "svcd": Kind("svcd", 40, "480x480", "ntsc-svcd")}


def ffmpeg(arguments: str, output: Path):
    draft = output.with_name("draft-" + output.name)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *arguments.split(), draft.name], cwd=output.parent,
                   check=True)
    draft.rename(output)


def film_of(media: Path, kind: Kind, minutes: int) -> Path:
    folder = media / "video_cd"
    folder.mkdir(parents=True, exist_ok=True)
    film = folder / f"{kind.name}-{minutes}.mpg"
    if not film.exists():
        print(f"Making a {kind.target} film of {minutes} minutes", flush=True)
        ffmpeg(kind.source(minutes * 60), film)
    return film


def timed(command, cwd: Path, processors: str):
    """Seconds of the command, pinned to `processors`, and the most memory that it held, in MB; a failing
    command ends the benchmark."""
    seconds, usage = timing.timed(timing.pinned(command, processors), cwd)
    return seconds, timing.megabytes(usage)


def load() -> str:
    return "load " + " ".join(f"{figure:.1f}" for figure in os.getloadavg())


def add_and_build(deduva: Path, folder: Path, kind: Kind, processors: str):
    """Seconds of a new project's `add` of the film, of its BIN and CUE build and of the most memory that
    either held; the film's session beside it goes first, so that the add reads the film as a new one."""
    for name in ("disc.zr", "disc.bin", "disc.cue"):
        (folder / name).unlink(missing_ok=True)
    shutil.rmtree(folder / "film.mpg_ses", ignore_errors=True)
    add, held_add = timed([deduva, "add", "--type", kind.name, "disc.zr", "film.mpg", "--name", "disc"], folder,
                          processors)
    build, held_build = timed([deduva, "build", "disc.zr", "-o", "disc.cue", "--force"], folder, processors)
    return add, build, max(held_add, held_build)


def measure(deduva: Path, film: Path, kind: Kind, rounds: int, processors: str, summary: str = None) -> bool:
    """Prints the figures of one kind of disc, and adds them to the file `summary` if one is named; false when
    one is over its limit."""
    folder = film.parent / "work"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    (folder / "film.mpg").hardlink_to(film)

    adds, images, folders, remuxes = [], [], [], []
    memory = 0.0
    sectors = 0
    print(f"{kind.target} film of {film.stem.split('-')[1]} minutes, at {load()} before", flush=True)
    try:
        for _ in range(rounds):
            remux = (f"ffmpeg -nostdin -v error -y -i film.mpg -target {kind.target} -c copy -f {kind.name} remux.mpg"
                     " && sync remux.mpg")
            seconds, _ = timed(["sh", "-c", remux], folder, processors)
            remuxes.append(seconds)
            (folder / "remux.mpg").unlink()
            add, build, held = add_and_build(deduva, folder, kind, processors)
            adds.append(add)
            images.append(add + build)
            memory = max(memory, held)
            sectors = (folder / "disc.bin").stat().st_size // 2352
            for name in ("disc.bin", "disc.cue"):
                (folder / name).unlink()
            seconds, held = timed([deduva, "build", "disc.zr", "-o", "out", "--force"], folder, processors)
            folders.append(seconds)
            memory = max(memory, held)
            shutil.rmtree(folder / "out")
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    remux, add, image, tree = (statistics.median(times) for times in (remuxes, adds, images, folders))
    holds = image <= IMAGE_LIMIT * remux and tree <= FOLDER_LIMIT * remux and memory <= MEMORY_LIMIT_MB
    lines = [f"{kind.target} film of {film.stem.split('-')[1]} minutes, {sectors} sectors, medians of {rounds} "
             f"rounds, at {load()} when done",
             f"  flushed remux          {remux:7.2f} s  (pinned to processors {processors})",
             f"  deduva add             {add:7.2f} s  ({add / remux:.2f}x)",
             f"  deduva add, BIN, CUE   {image:7.2f} s  ({image / remux:.2f}x, at most {IMAGE_LIMIT})",
             f"  deduva folder build    {tree:7.2f} s  ({tree / remux:.2f}x, at most {FOLDER_LIMIT})",
             f"  largest memory         {memory:7.1f} MB (at most {MEMORY_LIMIT_MB})  "
             f"{'within' if holds else 'OVER'}"]
    print("\n".join(lines), flush=True)
    if summary:
        with open(summary, "a", encoding="utf-8") as figures:
            figures.write("\n".join(lines) + "\n")
    return holds


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("deduva", type=Path, help="the command, from a release build")
    parser.add_argument("media", type=Path, help="the folder for the inputs, which are made once and kept")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--kinds", nargs="+", choices=sorted(KINDS), default=["vcd", "svcd"])
    parser.add_argument("--minutes", type=int, help="in place of a full disc's, for a quick look")
    parser.add_argument("--processors", default="0-5", help="the processors both sides are pinned to")
    parser.add_argument("--summary", help="a file that the figures are added to")
    arguments = parser.parse_args()

    deduva = arguments.deduva.resolve()
    passed = True
    for name in arguments.kinds:
        kind = KINDS[name]
        film = film_of(arguments.media.resolve(), kind, arguments.minutes or kind.minutes)
        passed = measure(deduva, film, kind, arguments.rounds, arguments.processors, arguments.summary) and passed
    lines, holds = video_cd_pictures.measure(deduva, arguments.media.resolve(), load)
    print("\n".join(lines), flush=True)
    if arguments.summary:
        with open(arguments.summary, "a", encoding="utf-8") as figures:
            figures.write("\n".join(lines) + "\n")
    sys.exit(0 if passed and holds else 1)


if __name__ == "__main__":
    main()
