"""What the checks of the formats' facts share: a walk over src/ that reports each line, outside a fact's
homes, on which one of the rules finds the fact written again. Comments and string literals are not read.

A rule is a pattern, any further patterns that the line must hold as well, and the complaint.
"""

import re
import sys
from pathlib import Path

COMMENT = re.compile(r"//.*")
STRING = re.compile(r'"(?:[^"\\]|\\.)*"')
# A number by itself, not a part of a name, of a longer number or of a negative one.
NUMBER = r"(?<![\w.'-]){}(?![\w.'])"


def violations_in(path, name, rules):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        code = STRING.sub('""', COMMENT.sub("", line))
        for pattern, *context, complaint in rules:
            if pattern.search(code) and all(also.search(code) for also in context):
                yield f"{name}:{number}: {complaint}"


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
