#!/usr/bin/env python3
"""Reads a Layout.Cnf by the layout of the configuration's table alone and writes chosen
values as name=value lines: config_reader.py CONFIG OUTPUT."""
import struct
import sys

SIGNATURE = b"Layout Configuration (Ver. 4.40 P98)\r\n\x1a"
# name: (offset, kind) with kind i32, u8 or a string field's size.
FIELDS = {
    "PadContoursScale": (39, "i32"),
    "HighlightPct": (39 + 44, "i32"),
    "FillXored": (39 + 48, "u8"),
    "HolesColor": (88 + 24 * 5, "i32"),
    "ScaleCount": (243, "i32"),
    "FirstScale": (247, "i32"),
    "SegmentAngle": (407, "u8"),
    "TextString": (411, 73),
    "TextSize": (484, "i32"),
    "CopyNameStep": (522, "i32"),
    "FileFormat": (542, "u8"),
    "PanStepPct": (562, "i32"),
    "DetectionRange": (568, "i32"),
    "ChoiceThreshold": (589 + 8, "i32"),
    "BadKeyBellOn": (605, "u8"),
    "SaveOnExit": (609, "u8"),
    "BackgroundColor": (648, "i32"),
    "SortPadTable": (653, "u8"),
    "WindowLeft": (662, "i32"),
    "WindowBottom": (674, "i32"),
    "WindowState": (678, "u8"),
    "BoardFile": (5310, 256),
    "WindowFile": (7614, 256),
    "UndoBuffers": (9150, "i32"),
    "MetricGrid": (9154, "u8"),
    "GridStep": (9155, "i32"),
    "LibraryCount": (9159, "i32"),
    "Library1": (9163 + 256, 256),
}


def value(data, offset, kind):
    if kind == "i32":
        return str(struct.unpack_from("<i", data, offset)[0])
    if kind == "u8":
        return str(data[offset])
    length = data[offset]
    if length >= kind:
        raise ValueError("string too long at %d" % offset)
    return data[offset + 1:offset + 1 + length].decode("latin-1")


def main():
    data = open(sys.argv[1], "rb").read()
    if not data.startswith(SIGNATURE):
        raise SystemExit("not a configuration")
    lines = ["Size=%d" % len(data)]
    lines += ["%s=%s" % (n, value(data, o, k)) for n, (o, k) in FIELDS.items()]
    with open(sys.argv[2], "w", encoding="latin-1") as out:
        out.write("\n".join(lines) + "\n")


main()
