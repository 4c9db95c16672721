"""Writes the reference page of the project-file format."""

INTRODUCTION = """\
# The project-file format

Project files, session files and image scripts each hold one tree of named nodes. This page, generated from
`src/schema`, lists the kinds of tree and their keys. Keys are matched without regard to ASCII case. A key that
is absent has its default, and a child tree or array that is absent is empty.
"""

OLD_LAYOUT = "An old layout: it is read when a file that holds it is upgraded, and never written."


def link(declaration):
    return f"[{declaration.name}](#{declaration.name.replace('::', '').lower()})"


def describe_type(field):
    if field.scalar:
        name = link(field.enumeration) if field.enumeration else field.type_name
        limits = " from {:.15g} to {:.15g}".format(*field.limits) if field.limits else ""
        return ("array of " if field.shape == "scalars" else "") + name + limits
    if not field.kind:
        return "tree"
    holder = {"tree": "", "array": "array of ", "arrays": "array of arrays of ", "set": "tree of "}
    return holder[field.shape] + link(field.kind)


def describe_default(field):
    if not field.scalar:
        return ""
    implied = '""' if field.scalar.is_text else "false" if field.scalar.name == "bool" else "0"
    return f"`{field.literal or implied}`"


def section(declaration, columns, rows):
    lines = [f"### {declaration.name}", ""]
    if declaration.doc:
        lines += [declaration.doc, ""]
    if rows:
        for row in [columns, ["---"] * len(columns), *rows]:
            lines.append("| " + " | ".join(cell.replace("|", "\\|") for cell in row) + " |")
        lines.append("")
    return lines


def generate(schema):
    lines = [INTRODUCTION, "## Kinds", ""]
    for kind in sorted(schema.kinds, key=lambda kind: kind.name):
        rows = [[f"`{each.key}`", describe_type(each), describe_default(each), each.doc] for each in kind.fields]
        lines += section(kind, ["Key", "Type", "Default", "Meaning"], rows)
        if kind.hidden:
            lines[-1:-1] = [OLD_LAYOUT, ""]

    lines += ["## Enumerations", "", "Each is stored as a 32-bit integer, which may also hold other values.", ""]
    for enumeration in sorted(schema.enumerations, key=lambda enumeration: enumeration.name):
        rows = [[str(each.value), f"`{each.name}`", each.doc] for each in enumeration.enumerators]
        lines += section(enumeration, ["Value", "Name", "Meaning"], rows)
    return "\n".join(lines)
