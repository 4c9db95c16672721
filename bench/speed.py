#!/usr/bin/env python3
"""Times `deduva add` and `deduva build` against cp and against ffmpeg's remux of the same file.

All that is timed runs once in every round, so that whatever else the machine does falls on all alike.
"""

import os
import shutil
import statistics
import subprocess
import sys
from collections import defaultdict
from pathlib import Path
from typing import NamedTuple

import inputs
from timing import megabytes, timed

FILM = "program stream"
ELEMENTARY = "video and WAV"
EIGHT_TRACKS = "video and 8 AC-3"
FULL_DISC = "full disc"

TITLES = {
    FILM: ["film.mpg"],
    ELEMENTARY: ["video.m2v", "sound.wav"],
    EIGHT_TRACKS: ["video.m2v", *(f"track{n}.ac3" for n in range(1, 9))],
    FULL_DISC: ["full.mpg"],
}

# The remux does not wait for its output to reach the disk. A build does, and `dd` shows what that costs.
YARDSTICKS = {
    "cp": "cp film.mpg output",
    "flushed copy": "dd if=film.mpg of=output bs=1M conv=fsync status=none",
    "remux": f"ffmpeg -nostdin -v error -i film.mpg -map 0:v -map 0:a -c copy {inputs.DVD_MULTIPLEX} output",
}


class Cost(NamedTuple):
    seconds: float
    cpu_seconds: float
    megabytes: float  # Resident, at the peak.
    output_bytes: int


class Workbench:
    """An empty folder with links to some media, so that no import finds the index of an earlier one."""

    def __init__(self, media: Path, names):
        self.folder = media / "workbench"
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir()
        for name in names:
            os.link(media / name, self.folder / name)
            subprocess.run(["cat", media / name], stdout=subprocess.DEVNULL, check=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.folder)

    def run(self, command, output) -> Cost:
        seconds, usage = timed(command, self.folder)
        size = (self.folder / output).stat().st_size
        return Cost(seconds, usage.ru_utime + usage.ru_stime, megabytes(usage), size)


def run_round(deduva, media):
    for name, command in YARDSTICKS.items():
        with Workbench(media, TITLES[FILM]) as bench:
            yield name, bench.run(command.split(), "output")
    for title, files in TITLES.items():
        with Workbench(media, files) as bench:
            add = bench.run([deduva, "add", "film.zr", *files], "film.zr")
            build = bench.run([deduva, "build", "film.zr", "-o", "film.iso"], "film.iso")
        yield f"add {title}", add._replace(output_bytes=build.output_bytes)
        yield f"build {title}", build


def measure(deduva, media, rounds):
    runs = defaultdict(list)
    for number in range(1, rounds + 1):
        print(f"Round {number} of {rounds}, at a load of {os.getloadavg()[0]:.1f}", flush=True)
        for name, cost in run_round(deduva, media):
            runs[name].append(cost)
    return runs


def summarise(costs) -> Cost:
    medians = Cost(*map(statistics.median, zip(*costs)))
    return medians._replace(megabytes=max(cost.megabytes for cost in costs))


def print_costs(runs):
    print(f"\n{'':24}{'GB':>6}{'median s':>10}{'least':>8}{'most':>8}{'CPU s':>8}{'peak MB':>9}")
    for name, costs in runs.items():
        cost = summarise(costs)
        print(
            f"{name:24}{cost.output_bytes / 1e9:6.2f}{cost.seconds:10.2f}{min(costs).seconds:8.2f}"
            f"{max(costs).seconds:8.2f}{cost.cpu_seconds:8.2f}{cost.megabytes:9.0f}"
        )


def list_figures(costs):
    """Yields what each figure is, its value, and its limit if it has one."""

    def both(title):
        return costs[f"add {title}"].seconds + costs[f"build {title}"].seconds

    def for_each_byte(title):
        return both(title) / costs[f"build {title}"].output_bytes

    yield "add / remux", costs[f"add {FILM}"].seconds / costs["remux"].seconds, 0.5
    yield "build / remux", costs[f"build {FILM}"].seconds / costs["remux"].seconds, 1.0
    for yardstick in YARDSTICKS:
        yield f"add and build / {yardstick}", both(FILM) / costs[yardstick].seconds, None
    for title, limit in (ELEMENTARY, 2.0), (EIGHT_TRACKS, 2.0), (FULL_DISC, 1.2):
        yield f"{title} / {FILM}, for each byte", for_each_byte(title) / for_each_byte(FILM), limit
    for step in "add", "build":
        yield f"{step} {FULL_DISC}, peak MB", costs[f"{step} {FULL_DISC}"].megabytes, 200


def print_figures(runs):
    """Answers whether all are within their limits."""
    print()
    all_hold = True
    for name, value, limit in list_figures({name: summarise(costs) for name, costs in runs.items()}):
        holds = limit is None or value <= limit
        verdict = "" if limit is None else f"  {'within' if holds else 'OVER'} {limit}"
        print(f"{name:50}{value:8.2f}{verdict}")
        all_hold &= holds
    return all_hold


def main():
    arguments = inputs.parse_arguments(__doc__)

    inputs.make(arguments.media)
    os.sync()
    runs = measure(arguments.deduva.resolve(), arguments.media, arguments.rounds)
    print_costs(runs)
    return 0 if print_figures(runs) else 1


if __name__ == "__main__":
    sys.exit(main())
