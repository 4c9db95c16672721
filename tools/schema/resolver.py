"""Links the declarations of all files, works out the defaults and checks what no single line shows."""

import math
import re

from .model import CONTAINER_SHAPES, SCALAR_TYPES, Enumeration, Kind, Schema, SchemaError

ESCAPES = {b"n": b"\n", b"t": b"\t", b'"': b'"', b"\\": b"\\"}
LIMITED_TYPES = ("int32", "uint32", "double")


def check_unique(items, identity, what):
    first = {}
    for item in items:
        other = first.setdefault(identity(item), item)
        if other is not item:
            raise SchemaError(item.place, f"this {what} is already used at {other.place}")


def find(declarations, expected_type, place, namespace, name):
    for candidate in (f"{namespace}::{name}", name):
        if isinstance(declarations.get(candidate), expected_type):
            return declarations[candidate]
    raise SchemaError(place, f"unknown {'kind' if expected_type is Kind else 'type'} {name}")


def text_value(literal):
    def unescape(match):
        return bytes.fromhex(match[1].decode()) if match[1] else ESCAPES[match[2]]

    if len(literal) < 2 or not literal.startswith('"'):
        raise ValueError
    return re.sub(rb"\\(?:x([0-9A-Fa-f]{2})|(.))", unescape, literal[1:-1].encode())


def integer_value(field):
    enumerators = field.enumeration.enumerators if field.enumeration else []
    named = {enumerator.name: enumerator.value for enumerator in enumerators}
    value = named[field.literal] if field.literal in named else int(field.literal, 0)
    if not -(2 ** (field.scalar.bits - 1)) <= value < 2**field.scalar.bits:
        raise ValueError
    return value


def real_value(literal):
    if not math.isfinite(float(literal)):
        raise ValueError
    return float(literal)


def default_value(field):
    scalar, literal = field.scalar, field.literal
    if literal is None:
        return b"" if scalar.is_text else 0
    try:
        if scalar.is_text:
            return text_value(literal)
        if scalar.name == "bool":
            return ["false", "true"].index(literal)
        return real_value(literal) if scalar.name == "double" else integer_value(field)
    except (KeyError, ValueError):
        raise SchemaError(field.place, f"{literal} is not a value of type {field.type_name}") from None


def resolve_field(field, declarations):
    if field.shape not in ("scalar", "scalars"):
        if field.type_name:
            field.kind = find(declarations, Kind, field.place, field.namespace, field.type_name)
        return

    field.scalar = SCALAR_TYPES.get(field.type_name)
    if not field.scalar:
        field.enumeration = find(declarations, Enumeration, field.place, field.namespace, field.type_name)
        field.scalar = field.enumeration.underlying
    field.default = default_value(field)
    if field.limits and (field.shape != "scalar" or field.type_name not in LIMITED_TYPES):
        raise SchemaError(field.place, f"only a field of type {', '.join(LIMITED_TYPES)} can have limits")


def all_fields(kind, declarations, borrowers=()):
    fields = list(kind.fields)
    for place, name in kind.borrowed:
        lender = find(declarations, Kind, place, kind.namespace, name)
        if lender.name in borrowers:
            raise SchemaError(place, f"{lender.name} takes over its own fields")
        fields += all_fields(lender, declarations, (*borrowers, lender.name))
    return fields


def share_container_classes(fields):
    """A container class that one field calls hand-written is so for every field that names it."""
    named = [field for field in fields if field.shape in CONTAINER_SHAPES and field.class_name]
    handwritten = {field.class_name for field in named if field.handwritten}
    first = {}
    for field in named:
        field.handwritten = field.class_name in handwritten
        other = first.setdefault(field.class_name, field)
        if other.shape != field.shape or other.kind is not field.kind:
            raise SchemaError(field.place, f"{field.class_name} holds something else at {other.place}")


def resolve(folder, declared):
    kinds = [each for each in declared if isinstance(each, Kind)]
    check_unique(declared, lambda each: each.header, "name")
    check_unique(kinds, lambda kind: kind.class_name, "editor class")
    declarations = {each.name: each for each in declared}

    own_fields = [field for kind in kinds for field in kind.fields]
    for field in own_fields:
        resolve_field(field, declarations)
    share_container_classes(own_fields)

    for kind, fields in [(kind, all_fields(kind, declarations)) for kind in kinds]:
        check_unique(fields, lambda field: field.sort_key, "key")
        check_unique(fields, lambda field: field.accessor, "accessor")
        kind.fields = sorted(fields, key=lambda field: field.sort_key)
    return Schema(folder, kinds, [each for each in declared if isinstance(each, Enumeration)])
