#!/usr/bin/env python3
"""Writes seed files for the legacy skin readers: a selector byte (0..2 JUX2 v30, v3, v2; 3..6 early JUX3
v2, v1, JUXP v33, v32), then the file after its signature; the early JUX3 blocks are scrambled as the skin
stream helper does."""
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


def fixed(value: bytes, size: int) -> bytes:
    return value[:size].ljust(size, b"\0")


FILES = [("Main_skin.ini", "\ufeff[FILE]\r\nAuthor=Ann\r\n".encode("utf-16-le")), ("Knob.bmp", b"BM"),
         ("Info.txt", b"About"),
         ("links.system", fixed(b"Button_skin.bmp", 32) + fixed(b"Knob.bmp", 32))]


def jux2(selector: int) -> bytes:
    block = b""
    for name, data in FILES:
        encoded = name.encode("ascii")
        block += fixed(encoded, 32) if selector == 2 else bytes([len(encoded)]) + encoded
        block += struct.pack("<I", len(data)) + data
    header = fixed(b"Seed", 32) + fixed(b"", 32) + b"\0\0\0" + struct.pack("<i", len(FILES))
    return bytes([selector]) + header + zlib.compress(block, 9)


def jux3(selector: int) -> bytes:
    if selector in (3, 4):
        table, data = struct.pack("<i", len(FILES)), b""
        for name, content in FILES:
            table += text(name) + struct.pack("<II", len(data), len(content))
            data += content
        block = table + data
    else:
        block = struct.pack("<i", len(FILES))
        for name, content in FILES:
            block += text(name) + struct.pack("<I", len(content)) + content
    return bytes([selector]) + struct.pack("<I", KEY) + scramble(zlib.compress(block, 9))


for selector in range(7):
    with open(f"{sys.argv[1]}/seed{selector}", "wb") as seed:
        seed.write(jux2(selector) if selector < 3 else jux3(selector))
