#!/usr/bin/env python3
"""campaign.py DEDUVA [RUNS] [COMMAND...]: runs the command, built under the sanitizers, over damaged inputs.

Each run gets a fresh copy of a small project (a binary project file and its text form, a clip's session, the
clips), damages one of its files with a flipped bit, a run of noise or a cut (a text file also loses a brace, a
separator or the line that names an element of a list, has a number put out of range or a text made one that
names nothing or of odd bytes, or has the values of two fields swapped), and runs one command over it. A run is
counted as accepted, a clean refusal (status 1 and one line that names a file and says what is wrong in the
user's words), a build that makes less of a disc than the intact files do, a crash, a sanitizer report, a hang,
or a refusal that changed files. Prints the counts, and the
command lines of what went wrong. Given commands ("add", "menu"), it runs only the targets of those; given
"sessions", those that damage a session, in its binary and its text form.
"""

import concurrent.futures
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HANG_SECONDS = 30
CLIP = ("-f lavfi -i testsrc=s=720x480:r=30000/1001:d=2 -f lavfi -i sine=r=48000:d=2 "
        "-c:v mpeg2video -b:v 4M -c:a ac3 -b:a 192k -ac 2 -aspect 4:3 -f dvd")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")

# Which file of the project is damaged, the command that then runs over it, and "text" for a file damaged in
# its text form.
TARGETS = [
    ("film.zr", "add film.zr b.mpg"),
    ("film.zr", "build film.zr -o out.iso"),
    ("text.zr", "add text.zr b.mpg"),
    ("menus.zr", "add menus.zr b.mpg"),
    ("a.mpg_ses/a.mpg.ses", "build film.zr -o out.iso"),
    ("b.mpg", "add fresh.zr b.mpg"),
    ("text.zr", "build text.zr -o out.iso"),
    ("menutext.zr", "build menutext.zr -o out.iso"),
    ("menutext.zr", "play menutext.zr --until 2"),
    ("menutext.zr", "dump menutext.zr"),
    ("menus.zr", "build menus.zr -o out.iso"),
    ("a.mpg_ses/a.mpg.ses", "add film.zr a.mpg"),
    ("menutext.zr", "add menutext.zr b.mpg"),
    ("text.zr", "menu text.zr"),
    ("menutext.zr", "menu menutext.zr"),
    ("menus.zr", "menu menus.zr"),
    ("film.zr", "menu film.zr"),
    ("a.mpg_ses/a.mpg.ses", "menu film.zr"),
    ("a.mpg_ses/a.mpg.ses", "play film.zr --until 2"),
    ("a.mpg_ses/a.mpg.ses", "dump a.mpg_ses/a.mpg.ses"),
    # The session in its text form, whose numbers and names are damaged as a project's text is.
    ("a.mpg_ses/a.mpg.ses", "build film.zr -o out.iso", "text"),
    ("a.mpg_ses/a.mpg.ses", "menu film.zr", "text"),
    ("a.mpg_ses/a.mpg.ses", "play film.zr --until 2", "text"),
    ("a.mpg_ses/a.mpg.ses", "add film.zr a.mpg", "text"),
]
# Selects the targets whose damaged file is a session.
SESSIONS = "sessions"

# Words of the engine's own that a user cannot act on: its classes and checks, its fallback texts, and a
# refusal that says only that the project is invalid.
INTERNAL_WORDS = re.compile(
    r"::|\(\)|Command Builder|PGCStreamInfo|Found PG |Item \S+ is not unique|invalid editor|Tavlen|"
    r"Internal Software Error|could not get tree|no memory|Stream requested does not exist$|Volume locked|"
    r"Invalid project file$|Error parsing AVTree|Urecognized|No decoder available|Couldn't write file")
# A refusal repeats no more of the input than a line can carry.
LONGEST_LINE = 400


def environment():
    env = dict(os.environ)
    suppressions = ROOT / "tests/leak_suppressions.txt"
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0"
    env["LSAN_OPTIONS"] = f"suppressions={suppressions}:print_suppressions=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1"
    return env


def run(deduva, folder, arguments, env, timeout=HANG_SECONDS):
    return subprocess.run([deduva, *arguments.split()], cwd=folder, env=env, capture_output=True, text=True,
                          errors="replace", timeout=timeout)


def make_pristine(deduva, folder, env):
    for name in ("a.mpg", "b.mpg"):
        subprocess.run(f"ffmpeg -loglevel error -y {CLIP} {name}", shell=True, cwd=folder, check=True)
    for arguments in ("add film.zr a.mpg --chapters 1", "add menus.zr a.mpg --chapters 1", "menu menus.zr"):
        result = run(deduva, folder, arguments, env, timeout=600)
        if result.returncode != 0:
            sys.exit(f"campaign: cannot make the project: {arguments}: {result.stderr}")
    for binary, text in (("film.zr", "text.zr"), ("menus.zr", "menutext.zr")):
        (folder / text).write_text(run(deduva, folder, f"dump {binary}", env, timeout=600).stdout)
    # The session of b.mpg, so that adding it is quick; the clip's damage is then read from its own file.
    run(deduva, folder, "add scratch.zr b.mpg", env, timeout=600)
    (folder / "scratch.zr").unlink()
    (folder.parent / "a.mpg.ses.txt").write_text(run(deduva, folder, "dump a.mpg_ses/a.mpg.ses", env).stdout)
    # What the builds of the targets make from the intact files, against which an accepted build is measured.
    for project in ("film.zr", "text.zr", "menus.zr", "menutext.zr"):
        run(deduva, folder, f"build {project} -o ../{project}.iso", env, timeout=600)


def damage_text(data, chance):
    text = data.decode()
    kind = chance.choice(("brace", "separator", "range", "name", "string", "swap"))
    marks = {"brace": "{}[]", "separator": ";=,"}.get(kind)
    if marks:
        places = [i for i, c in enumerate(text) if c in marks]
        at = chance.choice(places)
        return (text[:at] + text[at + 1:]).encode(), f"{kind} removed at {at}"
    if kind == "name":
        # The line that names an element of a list, which the others find it by.
        names = [m for m in re.finditer(r"^/\*[0-9]+\*/\s*\w+ = \n", text, re.M)]
        line = chance.choice(names)
        return (text[:line.start()] + text[line.end():]).encode(), f"name line removed at {line.start()}"
    if kind == "string":
        strings = [m for m in re.finditer(r'= "([^"\n]*)";', text)]
        value = chance.choice(("Zzz", "\x01\x7f", "\u00ff\u00fe"))
        found = chance.choice(strings)
        return (text[:found.start(1)] + value + text[found.end(1):]).encode(), f"text at {found.start(1)} made {value!r}"
    fields = [m for m in re.finditer(r"^\s*\w+ = ([^;\n]*);$", text, re.M)]
    if kind == "swap":
        # The values of a field and of the next one.
        index = chance.randrange(len(fields) - 1)
        one, two = fields[index], fields[index + 1]
        swapped = (text[:one.start(1)] + two.group(1) + text[one.end(1):two.start(1)] + one.group(1) +
                   text[two.end(1):])
        return swapped.encode(), f"values at {one.start(1)} and {two.start(1)} swapped"
    numbers = [m.start(1) for m in re.finditer(r"= (-?[0-9][0-9.]*);", text)]
    at = chance.choice(numbers)
    end = text.index(";", at)
    value = chance.choice(("1e5", "-1", "4294967296", "4294967295", "-0.5", "1" * 23, "1" * 30))
    return (text[:at] + value + text[end:]).encode(), f"number at {at} made {value}"


def damage(data, chance, is_text):
    if is_text and chance.random() < 0.5:
        return damage_text(data, chance)
    data = bytearray(data)
    kind = chance.choice(("flip", "flip", "noise", "cut"))
    at = chance.randrange(len(data))
    if kind == "flip":
        data[at] ^= 1 << chance.randrange(8)
    elif kind == "noise":
        for i in range(at, min(len(data), at + chance.randint(1, 16))):
            data[i] = chance.randrange(256)
    else:
        del data[at:]
    return bytes(data), f"{kind} at {at}"


def files_of(folder):
    sums = {}
    for path in sorted(folder.rglob("*")):
        if path.is_file():
            sums[str(path.relative_to(folder))] = hashlib.md5(path.read_bytes()).hexdigest()
        else:
            sums[str(path.relative_to(folder))] = "folder"
    return sums


def one_run(deduva, pristine, number, env, targets):
    chance = random.Random(number)
    target, arguments, *form = targets[number % len(targets)]
    in_text = form == ["text"]
    with tempfile.TemporaryDirectory(prefix="campaign-") as work:
        folder = Path(work) / "p"
        shutil.copytree(pristine, folder, symlinks=True)
        data = (pristine.parent / (Path(target).name + ".txt")).read_bytes() if in_text else (folder / target).read_bytes()
        damaged, how = damage(data, chance, in_text or target.endswith("text.zr"))
        (folder / target).write_bytes(damaged)
        before = files_of(folder)
        label = f"run {number}: {target}{' as text' if in_text else ''} ({how}), deduva {arguments}"
        try:
            result = run(deduva, folder, arguments, env)
        except subprocess.TimeoutExpired:
            return "hangs", label
        if any(mark in result.stderr for mark in SANITIZER_MARKS):
            return "sanitizer reports", label + "\n" + result.stderr[-2000:]
        if result.returncode < 0 or result.returncode > 2:
            return "crashes", f"{label}: status {result.returncode}"
        if result.returncode == 0:
            return accepted_outcome(pristine, folder, arguments), label
        lines = result.stderr.strip().splitlines()
        if before != files_of(folder):
            return "files changed", label
        if not is_clear(lines):
            return "unclear refusals", f"{label}: {result.stderr.strip()[:300]}"
        return "clean refusals", label


def accepted_outcome(pristine, folder, arguments):
    """A build that succeeds over a damaged file yet makes less of a disc than the intact files do has lost
    some of the film."""
    words = arguments.split()
    if words[0] != "build" or not (folder / "out.iso").exists():
        return "accepted"
    intact = pristine.parent / f"{words[1]}.iso"
    shorter = intact.exists() and (folder / "out.iso").stat().st_size < intact.stat().st_size
    return "shorter discs" if shorter else "accepted"


def is_clear(lines):
    """One line that names a file, then says what is wrong with it in the user's words."""
    if len(lines) != 1 or len(lines[0]) > LONGEST_LINE:
        return False
    named = re.match(r"deduva: (/[^:]*[^:/]): (.+)", lines[0])
    return bool(named) and not INTERNAL_WORDS.search(named.group(2))


def main():
    deduva = str(Path(sys.argv[1]).resolve())
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    commands = sys.argv[3:]
    targets = [t for t in TARGETS if not commands or t[1].split()[0] in commands or
               (SESSIONS in commands and t[0].endswith(".ses"))]
    if not targets:
        sys.exit(f"campaign: no target runs {' or '.join(commands)}")
    jobs = int(os.environ.get("JOBS", "3"))
    env = environment()
    with tempfile.TemporaryDirectory(prefix="campaign-") as work:
        pristine = Path(work) / "pristine"
        pristine.mkdir()
        make_pristine(deduva, pristine, env)
        counts = dict.fromkeys(("accepted", "shorter discs", "clean refusals", "unclear refusals", "crashes", "sanitizer reports",
                                "hangs", "files changed"), 0)
        findings = []
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for outcome, label in pool.map(lambda n: one_run(deduva, pristine, n, env, targets), range(runs)):
                counts[outcome] += 1
                if outcome not in ("accepted", "clean refusals"):
                    findings.append(f"{outcome}: {label}")
    print(f"campaign: {runs} runs, " + ", ".join(f"{count} {name}" for name, count in counts.items()))
    for finding in findings:
        print("  " + finding)
    bad = (counts["crashes"] + counts["sanitizer reports"] + counts["hangs"] + counts["files changed"] +
           counts["shorter discs"])
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
