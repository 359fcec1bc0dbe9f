#!/usr/bin/python3
"""Generates codeconv/ucs_tables.cpp, the UCS-2 to EUC-JP tables.

The tables invert this reading of EUC-JP:
  * JIS X 0208 plane (EUC 0xA1A1-0xFEFE): the cell of JIS row r, cell c stands
    for what code page 932 gives for the Shift_JIS code of (r, c).  Rows 1-8
    and 16-84 are JIS X 0208, row 13 the NEC special characters, rows 89-92
    the NEC-selected IBM extension.  Unassigned cells of rows 2-12 stand for
    U+3013; other unassigned cells stand for nothing.
  * JIS X 0212 plane (EUC 0x8FA1A1-0x8FFEFE): the Unicode consortium's JIS0212
    table (0x8FA2B7 is U+007E); unassigned cells stand for U+3013.
  * Half-width katakana (EUC 0x8EA1-0x8EDF): U+FF61-U+FF9F.

A character with several codes takes, in this order: rows 1-8 (and 16-84),
row 13, JIS X 0212, rows 89-92.  The characters whose best code would lie in
rows 89-92 hold instead their IBM extension Shift_JIS code (0xFA40-0xFC4B)
turned into JIS by the Shift_JIS arithmetic with 0x8080 set (first byte
0x93-0x97).  A few characters take a near equivalent; everything else in the
five blocks holds 0xA2AE, except six code points that hold 0.

Data: glibc's charmaps WINDOWS-31J and EUC-JP, cross-checked against Python's
cp932 and euc_jp codecs.  The build never runs this script; its output is
committed.  Usage: gen_ucs_tables.py [--check] [OUTPUT]
"""

import gzip
import os
import re
import sys

CHARMAPS = '/usr/share/i18n/charmaps'

BLOCKS = [  # (table name, first, last)
    ('pUCSTable16th', 0x0080, 0x045F),
    ('pUCSTable17th', 0x2000, 0x267F),
    ('pUCSTable18th', 0x3000, 0x33FF),
    ('pUCSTable19th', 0x4E00, 0x9FFF),
    ('pUCSTable20th', 0xFF00, 0xFFFF),
]

GETA = 0x3013          # the "geta" mark, what unassigned cells stand for
GETA_EUC = 0xA2AE

# Characters that map like another one or to a near equivalent.
OVERRIDES = {
    0x00A2: 0xA1F1, 0x00A3: 0xA1F2, 0x00AC: 0xA2CC,
    0x00A5: 0x5C, 0x00AD: 0x2D, 0x00B2: 0x32, 0x00B3: 0x33, 0x00B9: 0x31,
    0x00D0: 0x44, 0x00B5: 0xA6CC, 0x00B7: 0xA1A6,
    0x00AB: 0xA2E3, 0x00BB: 0xA2E4,
}
ZERO = [0x2016, 0x203E, 0x2212, 0x301C, 0xFFFE, 0xFFFF]

# Precedence classes, best first.
CLS_JIS0208, CLS_NEC13, CLS_JIS0212, CLS_NECIBM, CLS_KANA = range(5)
# Groups of cells whose characters are expected to have no other code.
SOLE_GROUPS = ('kanji', 'kana')


def die(msg):
    sys.stderr.write('gen_ucs_tables: %s\n' % msg)
    sys.exit(1)


def load_charmap(name):
    """Returns {bytes: code point} of a glibc charmap, one-way readings included."""
    out = {}
    pat = re.compile(r'(?:%IRREVERSIBLE%)?<U([0-9A-F]{4,8})>\s+((?:/x[0-9a-f]{2})+)')
    with gzip.open(os.path.join(CHARMAPS, name), 'rt', encoding='latin-1') as f:
        for line in f:
            m = pat.match(line)
            if not m:
                continue
            b = bytes(int(x, 16) for x in m.group(2).split('/x')[1:])
            u = int(m.group(1), 16)
            if b in out and out[b] != u:
                die('%s: %s maps twice' % (name, b.hex()))
            out[b] = u
    return out


def py_decode(b, codec):
    try:
        s = b.decode(codec)
    except UnicodeDecodeError:
        return None
    return ord(s) if len(s) == 1 else None


def jis_to_sjis(j1, j2):
    s1 = ((j1 + 1) >> 1) + (0x70 if j1 <= 0x5E else 0xB0)
    if j1 & 1:
        s2 = j2 + (0x1F if j2 < 0x60 else 0x20)
    else:
        s2 = j2 + 0x7E
    return bytes([s1, s2])


def sjis_to_jis(s1, s2):
    pair = s1 - (0x70 if s1 < 0xA0 else 0xB0)
    if s2 < 0x9F:
        return (pair * 2 - 1) << 8 | (s2 - (0x1F if s2 < 0x7F else 0x20))
    return (pair * 2) << 8 | (s2 - 0x7E)


def readings():
    """Yields (EUC code, code point, precedence class, group) of every cell."""
    cp932 = load_charmap('WINDOWS-31J.gz')
    eucjp = load_charmap('EUC-JP.gz')
    for r in range(1, 95):
        for c in range(1, 95):
            euc = (0xA0 + r) << 8 | (0xA0 + c)
            sj = jis_to_sjis(0x20 + r, 0x20 + c)
            u = cp932.get(sj)
            if u != py_decode(sj, 'cp932'):
                die('cp932 disagrees at %s' % sj.hex())
            group = 'kanji' if 16 <= r <= 84 else 'row%d' % r
            if r <= 8 or 16 <= r <= 84:
                cls = CLS_JIS0208
            elif r == 13:
                cls = CLS_NEC13
            elif 89 <= r <= 92:
                cls = CLS_NECIBM
            else:
                cls = None
            if u is not None and cls is None:
                die('row %d holds %04X' % (r, u))
            if u is None and 2 <= r <= 12:
                u, cls = GETA, CLS_JIS0208
            if u is not None:
                yield euc, u, cls, group
    n0212 = 0
    for r in range(1, 95):
        for c in range(1, 95):
            b = bytes([0x8F, 0xA0 + r, 0xA0 + c])
            u = eucjp.get(b)
            py = py_decode(b, 'euc_jp')
            if b == b'\x8f\xa2\xb7':
                # glibc reads this cell as U+FF5E; the JIS0212 table says U+007E.
                u = 0x007E
            if u != py:
                die('euc_jp disagrees at %s' % b.hex())
            if u is None:
                u = GETA
            else:
                n0212 += 1
            yield 0x8F0000 | b[1] << 8 | b[2], u, CLS_JIS0212, 'jis0212'
    if n0212 != 6067:
        die('JIS X 0212 has %d characters, expected 6067' % n0212)
    for i in range(0x3F):
        yield 0x8EA1 + i, 0xFF61 + i, CLS_KANA, 'kana'


def ibm_codes():
    """Code point -> JIS-arithmetic value of its IBM extension code."""
    out = {}
    for s1 in (0xFA, 0xFB, 0xFC):
        for s2 in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            if (s1, s2) > (0xFC, 0x4B):
                break
            u = py_decode(bytes([s1, s2]), 'cp932')
            if u is None:
                die('IBM extension code %02X%02X unassigned' % (s1, s2))
            out.setdefault(u, sjis_to_jis(s1, s2) | 0x8080)
    return out


def in_blocks(u):
    return any(first <= u <= last for _, first, last in BLOCKS)


def build():
    best = {}   # code point -> (class, EUC code)
    groups = {}
    for euc, u, cls, group in readings():
        groups.setdefault(u, set()).add(group)
        if u not in best or (cls, euc) < best[u]:
            best[u] = (cls, euc)
    # The precedence rules do not order rows 16-84 and the half-width kana
    # against the others: make sure they never need to.
    for u, g in groups.items():
        if len(g) > 1 and set(SOLE_GROUPS) & g:
            die('%04X has codes in %s' % (u, sorted(g)))

    ibm = ibm_codes()
    table = {}
    n_ibm = 0
    for u, (cls, euc) in best.items():
        if not in_blocks(u):
            continue
        if cls == CLS_NECIBM:
            if u not in ibm:
                die('%04X in rows 89-92 has no IBM extension code' % u)
            table[u] = ibm[u]
            n_ibm += 1
        else:
            table[u] = euc
    if n_ibm != 60:
        die('%d IBM extension characters without JIS X 0212 code, expected 60' % n_ibm)
    if not all(0x93 <= v >> 8 <= 0x97 for u, v in table.items() if best[u][0] == CLS_NECIBM):
        die('an IBM extension value lies outside 0x93xx-0x97xx')
    for u, v in OVERRIDES.items():
        if u in table:
            die('%04X already has %X' % (u, table[u]))
        table[u] = v
    for u in ZERO:
        if u in table:
            die('%04X should hold 0 but has %X' % (u, table[u]))
        table[u] = 0
    return table


def checks(table):
    expect = {0xFF5E: 0xA1C1, 0x3013: 0xA2AE, 0xFF71: 0x8EB1, 0x221A: 0xA2E5,
              0x2116: 0xADE2, 0x4E28: 0x8FB0A9, 0x2170: 0x93A1, 0xFF3C: 0xA1C0,
              0x2225: 0xA1C2, 0xFF5C: 0xA1C3, 0xFF0D: 0xA1DD, 0xFFE5: 0xA1EF,
              0xFFE0: 0xA1F1, 0xFFE1: 0xA1F2, 0xFFE2: 0xA2CC, 0x2460: 0xADA1}
    for u, v in expect.items():
        if table.get(u) != v:
            die('%04X gives %s, expected %X' % (u, table.get(u), v))


def render(table):
    out = ['// Generated by scripts/gen_ucs_tables.py from the code page 932 and',
           '// JIS X 0212 mappings; do not edit.  UCS-2 code point -> EUC-JP code.',
           '// clang-format off', '#include "codeconv.h"', '']
    for name, first, last in BLOCKS:
        out.append('const uint32_t %s[0x%04X - 0x%04X + 1] = {' % (name, last, first))
        for base in range(first, last + 1, 8):
            vals = [table.get(u, GETA_EUC) for u in range(base, min(base + 8, last + 1))]
            out.append('  ' + ' '.join('0x%X,' % v for v in vals) + '  // U+%04X' % base)
        out.append('};')
        out.append('')
    return '\n'.join(out)


def main():
    args = sys.argv[1:]
    check = '--check' in args
    args = [a for a in args if a != '--check']
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = args[0] if args else os.path.join(root, 'codeconv', 'ucs_tables.cpp')
    table = build()
    checks(table)
    text = render(table)
    if check:
        with open(path) as f:
            if f.read() != text:
                die('%s is out of date' % path)
        return
    with open(path, 'w') as f:
        f.write(text)


if __name__ == '__main__':
    main()
