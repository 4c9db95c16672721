"""Reads .schema files, line by line, into the model."""

import re

from .model import CONTAINER_SHAPES, SCALAR_TYPES, Enumeration, Enumerator, Field, Kind, Place, SchemaError
from .model import split_name
from .resolver import resolve

QUOTED = r'"(?:[^"\\]|\\.)*"'
TOKEN = re.compile(rf'#.*|{QUOTED}|=|(?:[^\s"#=:]|::)+|\S')
IDENTIFIER = r"[A-Za-z_]\w*"
QUALIFIED = rf"(?:::)?{IDENTIFIER}(?:::{IDENTIFIER})*"
INTEGER = r"-?(?:0[xX][0-9A-Fa-f]+|0|[1-9]\d*)"
DECIMAL = r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?"

# The editors of this namespace are global.
PROJECT_NAMESPACE = "Deduva"


class Line:
    """The tokens of one line, taken from the left."""

    def __init__(self, place, text):
        self.place = place
        self.indented = text[:1].isspace()
        self.tokens = TOKEN.findall(text)
        has_comment = self.tokens and self.tokens[-1].startswith("#")
        self.doc = self.tokens.pop()[1:].strip() if has_comment else ""

    def fail(self, expected):
        found = f"'{self.tokens[0]}'" if self.tokens else "the end of the line"
        raise SchemaError(self.place, f"expected {expected}, found {found}")

    def accept(self, word):
        if self.tokens[:1] != [word]:
            return False
        del self.tokens[0]
        return True

    def take(self, pattern, expected):
        if not self.tokens or not re.fullmatch(pattern, self.tokens[0], re.ASCII):
            self.fail(expected)
        return self.tokens.pop(0)

    def name(self, expected):
        return self.take(QUALIFIED, expected).removeprefix("::")

    def quoted(self, expected):
        return self.take(r'"[^"\\]+"', f"{expected} in quotes")[1:-1]

    def finish(self):
        if self.tokens:
            self.fail("the end of the line")


def parse_kind(line):
    kind = Kind(line.place, line.doc, line.name("the name of a kind"))
    namespace, leaf = split_name(kind.name)
    kind.class_name = (leaf if namespace == PROJECT_NAMESPACE else kind.name) + "Editor"
    while True:
        if line.accept("as"):
            kind.class_name = line.name("a class name")
        elif line.accept("handwritten"):
            kind.handwritten = True
        elif line.accept("hidden"):
            kind.hidden = True
        elif line.accept("clipboard"):
            kind.clipboard = line.quoted("a clipboard name")
        else:
            return kind


def parse_enumeration(line):
    enumeration = Enumeration(line.place, line.doc, line.name("the name of an enumeration"))
    if line.accept(":"):
        enumeration.underlying = SCALAR_TYPES[line.take("u?int32", "int32 or uint32")]
    if line.accept("from"):
        enumeration.defined_in = line.quoted("a header")
    return enumeration


def parse_enumerator(line, enumeration):
    earlier = enumeration.enumerators
    name = line.take(IDENTIFIER, "an enumerator")
    if any(enumerator.name == name for enumerator in earlier):
        raise SchemaError(line.place, f"the enumerator {name} is declared twice")
    if line.accept("="):
        value = int(line.take(INTEGER, "an integer"), 0)
    else:
        value = earlier[-1].value + 1 if earlier else 0
    if not -(2**31) <= value < 2**32:
        raise SchemaError(line.place, f"{value} does not fit 32 bits")
    earlier.append(Enumerator(line.doc, name, value))


def parse_scalar_tail(line, field):
    if line.accept("="):
        field.literal = line.take(r".+", "a default")
    if line.accept("in"):
        bounds = line.take(rf"{DECIMAL}\.\.{DECIMAL}", "limits such as 0..2")
        field.limits = tuple(float(bound) for bound in bounds.split(".."))


def parse_child_tail(line, field):
    if field.shape == "tree" and not line.tokens:
        return
    line.take(":", "':' and a kind")
    field.type_name = line.name("a kind")
    levels = {"tree": 0, "arrays": 2}.get(field.shape, 1)
    field.element_names = tuple(line.quoted("the name of the elements") for _ in range(levels))
    if line.accept("as"):
        field.class_name = line.name("a class name")
        field.handwritten = line.accept("handwritten") or field.shape == "tree"


def parse_field(line, kind):
    word = line.take(rf"{QUALIFIED}(?:\[\])?", "a type")
    accessor = line.take(r"\w+", "an accessor name")
    field = Field(line.place, line.doc, word, accessor, line.quoted("a key"), kind.namespace)
    if word in ("tree", *CONTAINER_SHAPES):
        parse_child_tail(line, field)
    else:
        field.shape = "scalars" if word.endswith("[]") else "scalar"
        field.type_name = word.removesuffix("[]").removeprefix("::")
        parse_scalar_tail(line, field)
    kind.fields.append(field)


def parse_declaration(line):
    keyword = line.take("editor|enum", "'editor' or 'enum'")
    return parse_kind(line) if keyword == "editor" else parse_enumeration(line)


def parse_member(line, owner):
    if isinstance(owner, Enumeration):
        parse_enumerator(line, owner)
    elif line.accept("fields"):
        owner.borrowed.append((line.place, line.name("a kind")))
    else:
        parse_field(line, owner)


def documented_lines(path):
    """The lines that declare something, each with the comment above it put before its own."""
    above = []
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = Line(Place(path, number), text)
        above = [*above, line.doc] if text.strip() else []
        if line.tokens:
            line.doc = " ".join(filter(None, above))
            above = []
            yield line


def parse_file(path):
    declarations = []
    for line in documented_lines(path):
        if line.indented and declarations:
            parse_member(line, declarations[-1])
        else:
            declarations.append(parse_declaration(line))
        line.finish()
    return declarations


def read_schemas(folder):
    return resolve(folder, [each for path in sorted(folder.rglob("*.schema")) for each in parse_file(path)])
