#!/usr/bin/env python3
"""Adds many MP4, MKV and MOV files that ffmpeg makes with random content, lengths and rates, each under its own
name and under names of other kinds, and checks that `deduva add` takes each for the film that it is.

Every file must give a title of its length with its sound, whatever it is called: the kind of a file is decided
by its content. The files are made in a scratch folder of the media folder, and removed afterwards.
"""

import argparse
import random
import re
import shutil
import subprocess
import sys
from pathlib import Path

CONTAINERS = {
    ".mp4": ["-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac",
             "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -movflags +faststart",
             "-c:v mpeg4 -c:a libmp3lame", "-c:v mpeg4 -c:a ac3"],
    ".mkv": ["-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a ac3", "-c:v mpeg2video -c:a mp2",
             "-c:v mpeg4 -c:a libmp3lame", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a flac"],
    ".mov": ["-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac", "-c:v mjpeg -c:a pcm_s16le",
             "-c:v mpeg4 -c:a libmp3lame"],
}
SOURCES = ["testsrc2", "testsrc", "smptebars", "rgbtestsrc", "mandelbrot"]
SIZES = ["320x240", "640x360", "720x480", "720x576", "1280x720"]
RATES = ["24000/1001", "24", "25", "30000/1001", "30", "50"]
# Names that the engine's own readers would be tried under first.
OTHER_NAMES = [".mpg", ".mpa", ".ac3", ".m2v", ""]
LINE = re.compile(r": video, .* (\d+):(\d\d):(\d\d\.\d\d)")


def make(folder: Path, index: int, chance: random.Random):
    extension = chance.choice(sorted(CONTAINERS))
    seconds = round(chance.uniform(1, 6), 2)
    picture = f"{chance.choice(SOURCES)}=s={chance.choice(SIZES)}:r={chance.choice(RATES)}"
    sound = f"sine=f={chance.randint(200, 2000)}:r={chance.choice([44100, 48000])}"
    name = f"film{index}{extension}"
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                    sound, "-t", str(seconds), *chance.choice(CONTAINERS[extension]).split(), name], cwd=folder, check=True)
    return folder / name, seconds


def added_length(deduva: Path, folder: Path, film: Path):
    """The length of the title that `add` made, or the command's complaint."""
    result = subprocess.run([deduva, "add", "film.zr", film.name], cwd=folder, capture_output=True, text=True)
    match = LINE.search(result.stdout)
    if result.returncode != 0 or not match:
        return result.stderr.strip() or result.stdout.strip()
    hours, minutes, seconds = match.groups()
    return int(hours) * 3600 + int(minutes) * 60 + float(seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("deduva", type=Path, help="the command")
    parser.add_argument("media", type=Path, help="the folder under which the files are made")
    parser.add_argument("--files", type=int, default=200)
    parser.add_argument("--seed", type=int, default=29)
    arguments = parser.parse_args()

    chance = random.Random(arguments.seed)
    scratch = arguments.media.resolve() / "import_kinds"
    failures = 0
    try:
        for index in range(arguments.files):
            shutil.rmtree(scratch, ignore_errors=True)
            scratch.mkdir(parents=True)
            film, seconds = make(scratch, index, chance)
            renamed = film.with_name(film.stem + "_as" + chance.choice(OTHER_NAMES))
            shutil.copyfile(film, renamed)
            for candidate in (film, renamed):
                length = added_length(arguments.deduva.resolve(), scratch, candidate)
                if isinstance(length, str) or abs(length - seconds) > 0.1:
                    failures += 1
                    print(f"{candidate.name} ({seconds} s): {length}", flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{2 * arguments.files - failures} of {2 * arguments.files} files taken as the films they are")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
