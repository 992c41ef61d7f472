#!/usr/bin/env python3
"""Writes seed packages for the legacy package readers: a selector byte (0 JUX4, 1..3 JUX3 layouts 6, 5,
3), then the package after its signature, scrambled as the skin stream helper does."""
import struct
import sys
import zlib

MASK = 0x6A09E667
KEY = 0x1234ABCD


def scramble(data: bytes) -> bytes:
    out = bytearray(data)
    for i in range(0, len(out) - len(out) % 4, 4):
        (word,) = struct.unpack_from("<I", out, i)
        struct.pack_into("<I", out, i, word ^ KEY ^ MASK)
    return bytes(out)


def text(value: str) -> bytes:
    raw = value.encode("utf-16-le")
    return struct.pack("<H", len(raw) // 2) + raw


def package(layout: int, files) -> bytes:
    details = text("Seed") + text("Ann") + text("") + b"\0"
    table = struct.pack("<i", len(files))
    data = b""
    for name, content in files:
        table += text(name) + struct.pack("<II", len(data), len(content))
        data += content
    block = table + data
    out = bytes([layout])
    if layout in (0, 1):
        out += struct.pack("<I", 450 if layout == 0 else 400)
    out += struct.pack("<II", KEY, len(details)) + scramble(details)
    if layout == 0:
        out += struct.pack("<I", len(block))
    return out + scramble(zlib.compress(block, 9))


files = [("Schema.xml", b"<skin/>"), ("Play.img", b"pixels"), ("Notes.txt", b"")]
for layout in range(4):
    with open(f"{sys.argv[1]}/seed{layout}", "wb") as seed:
        seed.write(package(layout, files if layout != 2 else []))
