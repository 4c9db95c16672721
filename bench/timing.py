"""What a benchmark's command costs, measured on its own process."""

import os
import subprocess
import sys
import time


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
