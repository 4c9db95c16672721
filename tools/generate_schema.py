#!/usr/bin/env python3
"""Turns a folder of .schema files into C++ editor classes and a reference page. See docs/schema.md."""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True

from schema import cpp, reference
from schema.model import SchemaError
from schema.parser import read_schemas


def write_changed(outputs, folder):
    """Leaves an unchanged file alone, so that nothing that includes it is compiled again."""
    for name, text in outputs.items():
        path = folder / name
        if not path.exists() or path.read_bytes() != text.encode():
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(text.encode())


def remove_stale(outputs, folder, prefix):
    for path in [*(folder / prefix).rglob("*.h"), *(folder / prefix).rglob("*.cpp")]:
        if path.relative_to(folder).as_posix() not in outputs:
            path.unlink()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("schemas", type=Path, help="the folder of .schema files")
    goal = parser.add_mutually_exclusive_group(required=True)
    goal.add_argument("--output", type=Path, help="the folder to write to")
    goal.add_argument("--check", action="store_true", help="only report errors")
    parser.add_argument("--prefix", default="schema", help="the folder that the headers are included from")
    parser.add_argument("--list-function", default="AllEditorKinds", help="the function that lists the kinds")
    arguments = parser.parse_args()

    try:
        schema = read_schemas(arguments.schemas)
    except SchemaError as error:
        sys.exit(str(error))

    if arguments.output:
        outputs = cpp.generate(schema, arguments.prefix, arguments.list_function)
        outputs["docs/project-format.md"] = reference.generate(schema)
        write_changed(outputs, arguments.output)
        remove_stale(outputs, arguments.output, arguments.prefix)


if __name__ == "__main__":
    main()
