"""What a benchmark's command costs, measured on its own process."""

import argparse
import os
import subprocess
import sys
import time
from pathlib import Path


def timed(command, cwd):
    """Runs the command with its output discarded; answers its seconds and its resource usage. A command that
    fails ends the benchmark."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"Failed: {' '.join(map(str, command))}")
    return seconds, usage


def megabytes(usage):
    """The most memory that the process held, in MB."""
    return usage.ru_maxrss * 1024 / 1e6


def pinned(command, processors: str):
    """The command, to be run on `processors` alone (as taskset names them), so that what it is timed against
    runs on the same ones."""
    return ["taskset", "-c", processors, *map(str, command)]


def pinned_parser(description):
    """The arguments of a benchmark that pins both sides: the command, the folder of the media, the rounds
    and the processors."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("deduva", type=Path, help="the command, from a release build")
    parser.add_argument("media", type=Path, help="the folder for the inputs, which are made once and kept")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--processors", default="0-5", help="the processors both sides are pinned to")
    return parser
