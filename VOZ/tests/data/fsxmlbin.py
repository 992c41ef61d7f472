#!/usr/bin/env python3
"""Writes and reads the script XML binary form, from its layout alone.

  fsxmlbin.py write FILE   writes the sample tree the tests expect
  fsxmlbin.py read FILE    prints a file's tree, one item a line, indented by depth
"""
import struct
import sys

MAGIC = b"FSXMLBIN"

# (name, text, children)
SAMPLE = ("program", 'pos="1:1" text="a&#60;b"', [
    ("var", 'name="\u00e9t\u00e9"', []),
    ("", "", []),
    ("block", "", [("\u6587", 'v="&#38;quot;"', [("leaf", "x", [])])]),
])


def put_string(out, value):
    units = value.encode("utf-16-le")
    out.append(struct.pack("<H", len(units) // 2) + units)


def put_item(out, item):
    name, text, children = item
    put_string(out, name)
    put_string(out, text)
    out.append(struct.pack("<i", len(children)))
    for child in children:
        put_item(out, child)


def get_string(data, at):
    (count,) = struct.unpack_from("<H", data, at)
    at += 2
    return data[at:at + 2 * count].decode("utf-16-le"), at + 2 * count


def get_item(data, at):
    name, at = get_string(data, at)
    text, at = get_string(data, at)
    (count,) = struct.unpack_from("<i", data, at)
    at += 4
    children = []
    for _ in range(count):
        child, at = get_item(data, at)
        children.append(child)
    return (name, text, children), at


def show(item, depth=0):
    name, text, children = item
    print("  " * depth + repr(name) + " " + repr(text))
    for child in children:
        show(child, depth + 1)


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "write":
        out = [MAGIC]
        put_item(out, SAMPLE)
        with open(path, "wb") as f:
            f.write(b"".join(out))
    else:
        data = open(path, "rb").read()
        assert data[:8] == MAGIC, "no magic"
        tree, end = get_item(data, 8)
        assert end == len(data), "trailing bytes"
        show(tree)
        print("same as sample" if tree == SAMPLE else "differs from sample")
