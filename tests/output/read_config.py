#!/usr/bin/env python3
"""An outside reader of the equipments' configuration files: prints every line inside a
section as "<section> <line> <tokens>", the tokens separated by single blanks."""
import re
import sys

TOKEN = re.compile(r'"[^"]*"|[()]|[^\s()"]+')


def main(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    if not text.endswith("\x1a"):
        sys.exit("no end-of-file mark")
    section, depth, line_no = None, 0, 0
    for raw in text[:-1].splitlines():
        tokens = TOKEN.findall(raw)
        if not tokens:
            continue
        if depth == 0:
            if tokens[:2] != [tokens[0], "("] or len(tokens) != 2:
                sys.exit("section expected: " + raw)
            section, depth, line_no = tokens[0], 1, 0
            continue
        if tokens == [")"]:
            depth = 0
            continue
        print(section, line_no, " ".join(tokens))
        line_no += 1


if __name__ == "__main__":
    main(sys.argv[1])
