#!/usr/bin/env python3
"""Times `deduva build` of a full Video CD and Super Video CD against ffmpeg's remultiplexing of the same source.

A full disc is 360,000 sectors, one pack each: 80 minutes of Video CD at 75 packs a second, 40 of Super Video CD
at 150. The BIN and CUE pair may take at most 1.5 times as long as `ffmpeg -i film.mpg -c copy -f vcd` (or
`-f svcd`), since it frames every sector and writes 1.2 % more bytes; a folder build at most 1.2 times. Neither
may hold more than 100 MB of memory. The sources are encoded once and kept in the media folder.
"""

import argparse
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

import timing

IMAGE_LIMIT = 1.5
FOLDER_LIMIT = 1.2
MEMORY_LIMIT_MB = 100


class Kind:
    def __init__(self, name, minutes, picture, target):
        self.name, self.minutes, self.picture, self.target = name, minutes, picture, target

    # The targets code at a constant rate, which the picture fills whatever it shows.
    def source(self, seconds: int) -> str:
        rate = "" if self.name == "vcd" else " -b:v 2200k -minrate 2200k -maxrate 2200k"
        return (f"-f lavfi -i testsrc2=s={self.picture}:r=25:d={seconds} "
                f"-f lavfi -i sine=sample_rate=44100:d={seconds} -ac 2 -aspect 4:3 -target {self.target}{rate}")


KINDS = {"vcd": Kind("vcd", 80, "352x288", "pal-vcd"), "svcd": Kind("svcd", 40, "480x576", "pal-svcd")}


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


def timed(command, cwd: Path):
    """Seconds of the command and the most memory that it held, in MB; a failing command ends the benchmark."""
    seconds, usage = timing.timed(command, cwd)
    return seconds, timing.megabytes(usage)


def measure(deduva: Path, film: Path, kind: Kind, rounds: int) -> bool:
    """Prints the figures of one kind of disc; false when one is over its limit."""
    folder = film.parent / "work"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    (folder / "film.mpg").hardlink_to(film)
    subprocess.run([deduva, "add", "--type", kind.name, "disc.zr", "film.mpg", "--name", "disc"], cwd=folder,
                   check=True, stdout=subprocess.DEVNULL)

    images, folders, remuxes = [], [], []
    memory = 0.0
    sectors = 0
    try:
        for _ in range(rounds):
            seconds, _ = timed(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "film.mpg", "-c", "copy", "-f",
                                kind.name, "remux.mpg"], folder)
            remuxes.append(seconds)
            (folder / "remux.mpg").unlink()
            seconds, held = timed([deduva, "build", "disc.zr", "-o", "disc.cue", "--force"], folder)
            images.append(seconds)
            memory = max(memory, held)
            sectors = (folder / "disc.bin").stat().st_size // 2352
            for name in ("disc.bin", "disc.cue"):
                (folder / name).unlink()
            seconds, held = timed([deduva, "build", "disc.zr", "-o", "out", "--force"], folder)
            folders.append(seconds)
            memory = max(memory, held)
            shutil.rmtree(folder / "out")
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    remux, image, tree = (statistics.median(times) for times in (remuxes, images, folders))
    print(f"{kind.target} film of {film.stem.split('-')[1]} minutes: {sectors} sectors")
    print(f"  ffmpeg -f {kind.name:4} remux  {remux:7.2f} s")
    print(f"  deduva BIN and CUE     {image:7.2f} s  ({image / remux:.2f}x, at most {IMAGE_LIMIT})")
    print(f"  deduva folder          {tree:7.2f} s  ({tree / remux:.2f}x, at most {FOLDER_LIMIT})")
    print(f"  largest memory         {memory:7.1f} MB (at most {MEMORY_LIMIT_MB})", flush=True)
    return image <= IMAGE_LIMIT * remux and tree <= FOLDER_LIMIT * remux and memory <= MEMORY_LIMIT_MB


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("deduva", type=Path, help="the command, from a release build")
    parser.add_argument("media", type=Path, help="the folder for the inputs, which are made once and kept")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--kinds", nargs="+", choices=sorted(KINDS), default=["vcd", "svcd"])
    parser.add_argument("--minutes", type=int, help="in place of a full disc's, for a quick look")
    arguments = parser.parse_args()

    deduva = arguments.deduva.resolve()
    passed = True
    for name in arguments.kinds:
        kind = KINDS[name]
        film = film_of(arguments.media.resolve(), kind, arguments.minutes or kind.minutes)
        passed = measure(deduva, film, kind, arguments.rounds) and passed
    sys.exit(0 if passed else 1)


if __name__ == "__main__":
    main()
