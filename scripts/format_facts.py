"""What the checks of the formats' facts share: a walk over src/ that reports each line, outside a fact's
homes, on which one of the rules finds the fact written again. Comments and string literals are not read.

A rule is a pattern, any further patterns that the line must hold as well, and the complaint.
"""

import re
import sys
from pathlib import Path

COMMENT = re.compile(r"//.*")
STRING = re.compile(r'"(?:[^"\\]|\\.)*"')
# A number by itself, not a part of a name, of a longer number or of a negative one, with the suffix of its
# type or a whole number's fraction if it has one: 576, 576u, 720.0f, 27'000'000LL.
NUMBER = r"(?<![\w.'-]){}(?:\.0*)?(?:[uU](?:ll?|LL?)?|(?:ll?|LL?)[uU]?|[fF])?(?![\w.'])"


def hexadecimal(value):
    """The pattern of `value` written in hexadecimal, in either case and with any leading zeros: 720 as 0x2D0."""
    digits = "".join(f"[{d.lower()}{d.upper()}]" if d.isalpha() else d for d in f"{value:x}")
    return f"0[xX]0*{digits}"


def literal(*values):
    """The pattern of a number by itself that is one of `values`, in decimal or in hexadecimal."""
    return NUMBER.format("(?:" + "|".join([str(v) for v in values] + [hexadecimal(v) for v in values]) + ")")


# The end of a line that ends a statement or a block; any other line goes on into the next.
ENDS = re.compile(r"[;{}]\s*$|^\s*(?:#.*)?$")


def breaks(code, rule):
    pattern, *context, _ = rule
    return bool(pattern.search(code)) and all(also.search(code) for also in context)


def violations_in(path, name, rules):
    lines = [STRING.sub('""', COMMENT.sub("", line)) for line in path.read_text(errors="replace").splitlines()]
    for number, code in enumerate(lines, 1):
        # A statement carried on into the next line is read across the two, as `pal\n? 576\n: 480`.
        after = lines[number] if number < len(lines) and not ENDS.search(code) else None
        for rule in rules:
            if breaks(code, rule) or (
                    after is not None and not breaks(after, rule) and breaks(code + " " + after, rule)):
                yield f"{name}:{number}: {rule[-1]}"


def find_violations(src, homes, rules):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        name = path.relative_to(src).as_posix()
        if name not in homes:
            yield from violations_in(path, name, rules)


def main(homes, rules):
    """Checks the folder that the command line names, or src/ of this repository, and exits with the complaints."""
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    complaints = list(find_violations(root.resolve(), homes, rules))
    sys.exit("\n".join(complaints) or None)
