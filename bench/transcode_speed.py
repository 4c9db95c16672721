#!/usr/bin/env python3
"""Times `deduva add` of films that must be encoded again against ffmpeg's own DVD encode of them.

Both run once in every round, so that whatever else the machine does falls on both alike.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

SECONDS = 60
LIMIT = 1.2

# A noisy picture takes up its bit rate with coded data, as a film does, and not with stuffing.
SOURCES = {
    "hd.avi": ("1920x1080", "30000/1001", 44100, "ntsc-dvd"),
    "hd720.avi": ("1280x720", "25", 48000, "pal-dvd"),
}


def make(folder: Path):
    """Makes the sources that `folder` lacks."""
    folder.mkdir(parents=True, exist_ok=True)
    for name, (size, rate, hertz, _) in SOURCES.items():
        if (folder / name).exists():
            continue
        print(f"Making {name}", flush=True)
        draft = folder / f"draft-{name}"
        subprocess.run(
            ["ffmpeg", "-nostdin", "-v", "error", "-y",
             "-f", "lavfi", "-i", f"testsrc2=s={size}:r={rate}:d={SECONDS},noise=alls=12:allf=t",
             "-f", "lavfi", "-i", f"sine=f=440:r={hertz}:d={SECONDS}", "-ac", "2",
             "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
             draft.name],
            cwd=folder, check=True)
        draft.rename(folder / name)


def timed(command, folder: Path) -> float:
    start = time.perf_counter()
    result = subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"Failed: {' '.join(map(str, command))}\n{result.stderr}")
    return seconds


def run_round(deduva: Path, media: Path):
    """Yields the name of each source with the seconds of deduva's add and of ffmpeg's encode."""
    for name, (_, _, _, target) in SOURCES.items():
        bench = media / "workbench"
        shutil.rmtree(bench, ignore_errors=True)
        bench.mkdir()
        os.link(media / name, bench / name)
        add = timed([deduva, "add", "film.zr", name], bench)
        encode = timed(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", name, "-target", target, "out.mpg"],
                       bench)
        shutil.rmtree(bench)
        yield name, add, encode


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("deduva", type=Path, help="the command, from a release build")
    parser.add_argument("media", type=Path, help="the folder for the inputs, which are made once and kept")
    parser.add_argument("--rounds", type=int, default=5)
    arguments = parser.parse_args()

    make(arguments.media)
    adds, encodes = {name: [] for name in SOURCES}, {name: [] for name in SOURCES}
    for number in range(1, arguments.rounds + 1):
        print(f"Round {number} of {arguments.rounds}, at a load of {os.getloadavg()[0]:.1f}", flush=True)
        for name, add, encode in run_round(arguments.deduva.resolve(), arguments.media):
            adds[name].append(add)
            encodes[name].append(encode)

    print(f"\n{'':14}{'add s':>8}{'ffmpeg s':>10}{'ratio':>8}")
    all_hold = True
    for name in SOURCES:
        add, encode = statistics.median(adds[name]), statistics.median(encodes[name])
        holds = add / encode <= LIMIT
        print(f"{name:14}{add:8.2f}{encode:10.2f}{add / encode:8.2f}  {'within' if holds else 'OVER'} {LIMIT}")
        all_hold &= holds
    return 0 if all_hold else 1


if __name__ == "__main__":
    sys.exit(main())
