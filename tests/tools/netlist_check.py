#!/usr/bin/env python3
"""An independent netlist check over a board in the keyword text form.

Copper groups come from a union-find over touching points (end points of lines and arcs,
pad centres, on shared layers; thermal pads on one copper layer form one group). Pad types
start as the built-in table and a drilled type has copper on every layer; values a record
leaves out are taken as the reader takes them (texts share the layer with lines and arcs). Each net
is compared as the editor does: its ring from the first pin in pad order (rows from the
bottom, then x), one island per copper group, votes for the wrong side of each short, and
greedy joins on Manhattan distance with the first pin in ring order winning ties.

Prints one line per missing link ("NAME/PIN NAME/PIN"), then "TOTAL n" and
"SHORTS tracks pins". Usage: netlist_check.py BOARD.PCB
"""
import re
import sys

MAX_LIST = 10000
NO_NEAREST = 320000
THERMAL, SAME_AS = 4, 5
ALL_LAYERS = set(range(24))
SIDE_A, SIDE_B = {8, 9}, {14, 15}
# The reader's pad type and layer before a record names them: the editor's at its start.
START_PAD, START_LAYER = 4, 9


def default_copper():
    """Copper layers of the built-in pad types (every layer for a drilled one)."""
    drilled = [*range(0, 13), 15, 16, *range(47, 52), *range(53, 64), 100]
    copper = {t: ALL_LAYERS for t in drilled}
    copper.update({13: SIDE_B, 14: SIDE_A})
    for first, last in ((17, 46), (81, 88)):
        for t in range(first, last + 1):
            copper[t] = SIDE_B if t % 2 else SIDE_A
    return copper


def tokens(text):
    for m in re.finditer(r'\{[^}]*\}|"((?:[^"]|"")*)"|[()]|[^\s()"{]+', text):
        tok = m.group(0)
        if tok.startswith('{'):
            continue
        if tok.startswith('"'):
            yield ('s', m.group(1).replace('""', '"'))
        elif tok in '()':
            yield (tok, tok)
        elif re.fullmatch(r'-?\d+', tok):
            yield ('n', int(tok))
        elif tok == '\x1a':
            return
        else:
            yield ('k', tok)


def parse(text):
    stack = [[]]
    for kind, value in tokens(text):
        if kind == '(':
            stack.append([])
        elif kind == ')':
            done = stack.pop()
            stack[-1].append(done)
        elif kind == 's':
            stack[-1].append(('s', value))
        else:
            stack[-1].append(value)
    return stack[0]


def sections(items):
    """Keyword, list pairs of a section body."""
    out = []
    for i, item in enumerate(items):
        if isinstance(item, str) and i + 1 < len(items) and isinstance(items[i + 1], list):
            out.append((item, items[i + 1]))
    return out


def pad_type_from_file(n):
    if 64 <= n < 192:
        n ^= 0xC0
    if 128 <= n < 384:
        n ^= 0x180
    return n & 0xFF


class Board:
    def __init__(self, text):
        self.first, self.last = 9, 14
        self.copper = default_copper()  # pad type -> copper layers
        self.thermal = {}  # pad type -> thermal layers
        self.elems = []    # (handle, [points], mask set)
        self.pins = {}     # handle -> (x, y, name, pin)
        self.by_name = {}  # (name, pin) -> handle
        self.nets = []
        self.handle = 0
        self.state = dict(pad=START_PAD, lt=0, layer=START_LAYER, cx=0, cy=0, r=0, ex=0, ey=0)
        top = parse(text)
        for key, body in sections(top):
            getattr(self, 'read_' + key.lower(), lambda b: None)(body)

    def new_handle(self):
        self.handle += 1
        return self.handle

    def read_setup(self, body):
        view = body[1] if len(body) > 1 and isinstance(body[1], list) else []
        if len(view) > 10:
            self.first, self.last = view[9], view[10]

    def read_dimensions(self, body):
        for key, items in sections(body):
            if key != 'Pads':
                continue
            for rec in items:
                t = rec[0]
                copper, thermal = set(), set()
                hole = next((v for v in rec[1:] if not isinstance(v, list)), 0)
                for group in rec[1:]:
                    if not isinstance(group, list):
                        continue
                    layers = group[0] if isinstance(group[0], list) else [group[0]]
                    shape = group[1]
                    if shape != 0:
                        copper.update(layers)
                    if shape == THERMAL:
                        thermal.update(layers)
                self.copper[t] = ALL_LAYERS if hole else copper
                self.thermal[t] = thermal

    def conductive(self, layers):
        return {l for l in layers if self.first <= l <= self.last}

    def element(self, kind, rec, owner=None):
        s = self.state
        h = self.new_handle()
        if kind == 'Lines':
            if len(rec) == 2:
                x1, y1, (x2, y2) = s['ex'], s['ey'], rec
            else:
                x1, y1, x2, y2 = rec[:4]
                if len(rec) > 4:
                    s['lt'] = rec[4]
                if len(rec) > 5:
                    s['layer'] = rec[5]
            s['ex'], s['ey'] = x2, y2
            self.elems.append((h, [(x1, y1), (x2, y2)], {s['layer']}))
        elif kind == 'Arcs':
            q = rec[0]
            names = ['cx', 'cy', 'r', 'lt', 'layer']
            for name, value in zip(names, rec[1:]):
                s[name] = value
            cx, cy, r = s['cx'], s['cy'], s['r']
            ends = {0: [(cx + r, cy), (cx, cy + r)], 1: [(cx, cy + r), (cx - r, cy)],
                    2: [(cx - r, cy), (cx, cy - r)], 3: [(cx, cy - r), (cx + r, cy)]}[q]
            self.elems.append((h, ends, {s['layer']}))
        elif kind in ('Pads', 'Pins'):
            pin = None
            if kind == 'Pins':
                pin, rec = rec[0], rec[1:]
            x, y = rec[0], rec[1]
            if len(rec) > 2:
                s['pad'] = pad_type_from_file(rec[2])
            t = s['pad']
            self.elems.append((h, [(x, y)], self.conductive(self.copper.get(t, set())),
                               self.conductive(self.thermal.get(t, set()))))
            if pin is not None:
                self.pins[h] = (x, y, owner, pin)
                self.by_name[(owner, pin)] = h
        elif len(rec) > 6:
            s['layer'] = rec[6]  # a text's layer is the next line's too

    def read_layout(self, body):
        for key, items in sections(body):
            for rec in items:
                self.element(key, rec)

    def read_components(self, body):
        for comp in body:
            texts = [item for item in comp if isinstance(item, list) and item
                     and isinstance(item[0], tuple)]
            name = texts[0][0][1]
            for text in texts:
                self.element('Text', text)
            for key, items in sections(comp):
                for rec in items:
                    self.element(key, rec, name if key == 'Pins' else None)
            self.new_handle()  # the component record

    def read_netlist(self, body):
        for net in body:
            names = [v[1] for v in net[0::2]]
            pins = net[1::2]
            ring = [self.by_name[(n, p)] for n, p in zip(names, pins) if (n, p) in self.by_name]
            if len(ring) > 1:
                self.nets.append(ring)


def groups(board):
    parent = {}

    def find(a):
        while parent.setdefault(a, a) != a:
            parent[a] = parent[parent[a]]
            a = parent[a]
        return a

    def union(a, b):
        parent[find(a)] = find(b)

    at = {}
    thermal_by_layer = {}
    for e in board.elems:
        h, points, mask = e[0], e[1], e[2]
        find(h)
        for p in points:
            at.setdefault(p, []).append((h, mask))
        if len(e) > 3:
            for layer in e[3]:
                thermal_by_layer.setdefault(layer, []).append(h)
    for items in at.values():
        for i in range(len(items)):
            for j in range(i + 1, len(items)):
                if items[i][1] & items[j][1]:
                    union(items[i][0], items[j][0])
    for pads in thermal_by_layer.values():
        for h in pads[1:]:
            union(pads[0], h)
    return find


def check(board):
    find = groups(board)
    ring_of = {}
    for ring in board.nets:
        for h in ring:
            ring_of[h] = ring
    members = {}
    for h in board.pins:
        members.setdefault(find(h), []).append(h)
    links, total, short_tracks, short_pins = [], 0, 0, 0
    compared = set()
    for h in sorted(board.pins, key=lambda h: (board.pins[h][1], board.pins[h][0])):
        if h in compared:
            continue
        ring = ring_of.get(h, [h])
        start = ring.index(h)
        ring = ring[start:] + ring[:start]
        compared.update(ring)
        pin_list, rest = ring[:MAX_LIST], set(ring[MAX_LIST:])
        index = {p: i for i, p in enumerate(pin_list)}
        island = [0] * len(pin_list)
        joins = len(pin_list) - 1
        for d in range(len(pin_list)):
            if island[d]:
                continue
            own, foreign = [], []
            for p in members[find(pin_list[d])]:
                if p in index:
                    island[index[p]] = d + 1
                    own.append(p)
                    joins -= 1
                elif p not in rest:
                    foreign.append(p)
            joins += 1
            if foreign:
                short_tracks += 1
                foreign = foreign[:MAX_LIST]
                vote = 2 * len(foreign) - 2 * len(own) + (-1 if min(foreign) < min(own, default=1 << 31) else 1)
                short_pins += len(foreign) if vote < 0 else len(own)
        new = join_islands(board, pin_list, island, joins)
        total += len(new)
        links += new
    return links, total, short_tracks, short_pins


def join_islands(board, pins, island, joins):
    xy = [board.pins[h][:2] for h in pins]
    n = len(pins)
    near, dist = [-1] * n, [NO_NEAREST] * n

    def nearest(a):
        best, idx = NO_NEAREST, -1
        for c in range(n):
            if island[c] != island[a]:
                d = abs(xy[a][0] - xy[c][0]) + abs(xy[a][1] - xy[c][1])
                if d < best:
                    best, idx = d, c
        near[a], dist[a] = idx, best

    for a in range(n):
        if island[a]:
            nearest(a)
    links = []
    for _ in range(joins):
        cand = [i for i in range(n) if island[i]]
        if not cand:
            break
        a = min(cand, key=lambda i: (dist[i], i))
        if dist[a] >= NO_NEAREST:
            break
        c = near[a]
        if island[c]:
            old = island[c]
            for i in range(n):
                if island[i] == old:
                    island[i] = island[a]
            for i in range(n):
                if island[i] == island[a] and near[i] >= 0 and island[near[i]] == island[a]:
                    nearest(i)
        else:
            island[c] = island[a]
            for i in range(n):
                if island[i] and near[i] == c:
                    nearest(i)
            nearest(c)
        links.append((pins[a], pins[c]))
    return links


def main():
    with open(sys.argv[1], encoding='cp1250') as f:
        board = Board(f.read())
    links, total, tracks, pins = check(board)
    for a, c in links:
        pa, pc = board.pins[a], board.pins[c]
        print(f'{pa[2]}/{pa[3]} {pc[2]}/{pc[3]}')
    print(f'TOTAL {total}')
    print(f'SHORTS {tracks} {pins}')


if __name__ == '__main__':
    main()
