#!/usr/bin/env python3
"""Times `deduva build film.iso --device SOCKET` to a drive model against `dd` of the same image.

The model keeps its medium in the same folder as the copy of `dd`, so that both write to the same disk. The
image is the build of the gigabyte film of speed.py, made once and kept. A DVD+R is measured against
`dd bs=64k`; `--medium tape --dd-block 32k` measures the tape, which gets a DDP master.
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

import inputs

# The recording may take at most this many times as long as the copy.
LIMIT = 2.0


def image_of(deduva: Path, media: Path) -> Path:
    image = media / "recording" / "film.iso"
    if image.exists():
        return image
    inputs.make(media, ["clip.mpg", "film.mpg"])
    folder = image.parent
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    (folder / "film.mpg").hardlink_to(media / "film.mpg")
    subprocess.run([deduva, "add", "film.zr", "film.mpg"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([deduva, "build", "film.zr", "-o", "draft.iso"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    (folder / "draft.iso").rename(image)
    return image


def timed(command, cwd) -> float:
    began = time.monotonic()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - began


def record(deduva: Path, serve_drive: Path, image: Path, medium: str) -> float:
    folder = image.parent / "drive"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    socket = image.parent / "drive.socket"
    with subprocess.Popen([serve_drive, socket, folder, medium], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          text=True) as server:
        if server.stdout.readline().strip() != "ready":
            raise RuntimeError("the drive model did not start")
        try:
            return timed([deduva, "build", image.name, "--device", socket], image.parent)
        finally:
            server.stdin.close()
            server.wait()
            shutil.rmtree(folder, ignore_errors=True)


def copy(image: Path, block: str) -> float:
    output = image.parent / "copy"
    try:
        return timed(["dd", f"if={image.name}", f"of={output.name}", f"bs={block}", "status=none"], image.parent)
    finally:
        output.unlink(missing_ok=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("deduva", type=Path, help="the command, from a release build")
    parser.add_argument("serve_drive", type=Path, help="the drive model's server, from the same build")
    parser.add_argument("media", type=Path, help="the folder for the inputs, which are made once and kept")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--medium", default="dvd+r", help="what the model holds: dvd+r, dvd-r, cd-r or tape")
    parser.add_argument("--dd-block", default="64k", help="the block size of the copy that it is measured by")
    arguments = parser.parse_args()

    deduva = arguments.deduva.resolve()
    image = image_of(deduva, arguments.media.resolve())
    recordings, copies = [], []
    for _ in range(arguments.rounds):
        recordings.append(record(deduva, arguments.serve_drive.resolve(), image, arguments.medium))
        copies.append(copy(image, arguments.dd_block))
    recording, dd = statistics.median(recordings), statistics.median(copies)
    ratio = recording / dd
    print(f"{image.stat().st_size} bytes: recorded in {recording:.2f} s, copied by dd in {dd:.2f} s")
    print(f"recording on {arguments.medium} / dd bs={arguments.dd_block}: {ratio:.2f} (at most {LIMIT})")
    return 0 if ratio <= LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
