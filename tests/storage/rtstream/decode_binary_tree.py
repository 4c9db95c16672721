#!/usr/bin/env python3
"""Prints the records of a coded node-tree file in hexadecimal. It shares nothing with the engine."""

import struct
import sys


def decode(data):
    assert data[:8] == bytes.fromhex("0fffff0f02020202")
    at = 8
    byte_of = {}
    for byte in range(256):
        length = data[at]
        end = at + 1 + (length + 7) // 8
        byte_of[format(int.from_bytes(data[at + 1 : end], "big"), f"0{length}b")] = byte
        at = end
    assert sum(2.0 ** -len(code) for code in byte_of) == 1

    key = 0x5DEDD0CA
    code = ""
    for (word,) in struct.iter_unpack(">I", data[at:]):
        for bit in format((word - key) % 2**32, "032b"):
            code += bit
            if code in byte_of:
                yield byte_of[code]
                code = ""
        key = key >> 1 | bin(key & 0x80000057).count("1") % 2 << 31


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as file:
        print(bytes(decode(file.read())).hex(), end="")
