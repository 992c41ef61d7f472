#!/usr/bin/env python3
"""Writes the table view's saved-state fixtures, byte by byte, beside this script.

table-view-state-selection.bin: rows 7 and 9 selected, row 9 focused, the group "Album 3" collapsed,
scrolled 40 pixels down. table-view-state-plain.bin: no selection, "Album 3" expanded, not scrolled.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def text(value):
    data = value.encode("utf-8")
    return struct.pack("<H", len(data)) + data


def int_variant(value):
    # The stream variant format's tag 2: an 8-bit integer.
    return struct.pack("<Bb", 2, value)


def groups(entries):
    return struct.pack("<i", len(entries)) + b"".join(text(caption) + struct.pack("<B", expanded)
                                                      for caption, expanded in entries)


selection = (struct.pack("<B", 1) + int_variant(9) + struct.pack("<B", 0) + struct.pack("<i", 2) +
             int_variant(7) + int_variant(9) + groups([("Album 3", 0)]) + struct.pack("<ii", 0, 40))
plain = struct.pack("<B", 0) + groups([("Album 3", 1)]) + struct.pack("<ii", 0, 0)

for name, data in (("table-view-state-selection.bin", selection), ("table-view-state-plain.bin", plain)):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)
