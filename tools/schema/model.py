"""What a set of schema files declares."""

import re
from dataclasses import dataclass, field
from pathlib import Path
from typing import Optional


@dataclass(frozen=True)
class Place:
    path: Path
    line: int

    def __str__(self):
        return f"{self.path}:{self.line}"


class SchemaError(Exception):
    def __init__(self, place, problem):
        super().__init__(f"{place}: error: {problem}")


@dataclass(frozen=True)
class ScalarType:
    name: str
    cpp: str
    node_type: str
    bits: int = 0
    signed: bool = False

    @property
    def is_text(self):
        return self.node_type == "String"


SCALAR_TYPES = {
    scalar.name: scalar
    for scalar in [
        ScalarType("bool", "bool", "Bool"),
        ScalarType("int32", "std::int32_t", "Int", 32, signed=True),
        ScalarType("uint32", "std::uint32_t", "Int", 32),
        ScalarType("int64", "std::int64_t", "Int64", 64, signed=True),
        ScalarType("uint64", "std::uint64_t", "Int64", 64),
        ScalarType("double", "double", "Double"),
        ScalarType("string", "std::string", "String"),
        ScalarType("wstring", "std::u16string", "String"),
        ScalarType("bytes", "std::string", "String"),
    ]
}

CONTAINER_SHAPES = ("array", "arrays", "set")


def split_name(name):
    """The namespace, which may be empty, and the last part of a qualified name."""
    namespace, _, leaf = name.rpartition("::")
    return namespace, leaf


def snake_case(name):
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name).lower()


@dataclass
class Declaration:
    place: Place
    doc: str
    name: str

    @property
    def namespace(self):
        return split_name(self.name)[0]

    @property
    def header(self):
        return "/".join(snake_case(part) for part in self.name.split("::")) + ".h"


@dataclass
class Enumerator:
    doc: str
    name: str
    value: int


@dataclass
class Enumeration(Declaration):
    underlying: ScalarType = SCALAR_TYPES["uint32"]
    defined_in: Optional[str] = None  # the header of an enumeration that is not generated
    enumerators: list = field(default_factory=list)


@dataclass
class Field:
    place: Place
    doc: str
    shape: str  # "scalar", "scalars", "tree" or one of CONTAINER_SHAPES
    accessor: str
    key: str
    namespace: str  # in which `type_name` is looked up first
    type_name: Optional[str] = None
    literal: Optional[str] = None  # the default as it is written
    limits: Optional[tuple] = None
    element_names: tuple = ()
    class_name: Optional[str] = None
    handwritten: bool = False

    # Known once all files are read.
    scalar: Optional[ScalarType] = None
    enumeration: Optional[Enumeration] = None
    kind: Optional["Kind"] = None
    default: object = None

    @property
    def sort_key(self):
        """Static storage finds a key by binary search, in byte order after folding A-Z."""
        return self.key.encode().lower()


@dataclass
class Kind(Declaration):
    class_name: str = ""
    handwritten: bool = False
    clipboard: Optional[str] = None
    hidden: bool = False  # an old layout, which only the upgrade's own editors view
    fields: list = field(default_factory=list)
    borrowed: list = field(default_factory=list)  # (place, name) of each `fields` line

    @property
    def base_name(self):
        return self.name + "EditorBase"


@dataclass
class Schema:
    folder: Path
    kinds: list
    enumerations: list

    def kinds_by_file(self):
        """The kinds of each schema file, by its path within the folder."""
        files = {}
        for kind in self.kinds:
            files.setdefault(kind.place.path.relative_to(self.folder), []).append(kind)
        return files
