#!/usr/bin/env python3
"""Write inputs whose constructs straddle the end of the reader's first block.

    block_edges.py OUTDIR [--block BYTES]

The reader takes its input a block at a time (BYTES, default 262144); a
construct cut by the end of a block must convert as if it were whole. Each
file is filler lines up to a point just before the block's end, then one
construct placed so that the block ends at one chosen byte of it (its first
bytes, a line end inside it, a comment delimiter, a backslash, the middle
of a two-byte character...), then a little more code. The files are named
eNN_KIND_OFFSET.c; the same arguments always write the same files.
"""

import argparse
import os

# Constructs that reach a converter or change the lexical state, each with
# bytes where a block edge is most likely to be mishandled.
CONSTRUCTS = {
    "kr_header": b"int\nf(a, b)\nint a; /* the a */\nchar *b;\n{\n    return a;\n}\n",
    "prototype": b"static long g(int a,\n    char *b);\nlong g(int a, char *b) { return 0; }\n",
    "define": b"#define M(a, b) \\\n    ((a) + /* sum */ (b))\nint h(c) int c; { return M(c, 1); }\n",
    "string": b"char *s = \"a /* no \\\"comment\\\" */ \\\nstill\";\nint k(d) int d; { return d; }\n",
    "comments": b"/* one *//* two /*/ x */\n// line \\\ngoes on\nint m(e) int e; { return e; }\n",
    "crlf": b"int\r\nn(p)\r\nchar *p;\r\n{\r\n}\r\n",
    "sjis": b"/* \x83\x5c */ char *t = \"\x95\x5c\";\nint q(r) int r; { return r; }\n",
    "conditional": b"#ifdef V\nvoid help(a)\n#else\nstatic void help(a)\n#endif\nint a;\n{\n}\n",
}

FILLER = b"int filler_%06d = 1;\n"


def filler(upto):
    """Filler lines, then blanks, exactly `upto` bytes long."""
    out = bytearray()
    n = 0
    while len(out) + len(FILLER % n) < upto - 1:
        out += FILLER % n
        n += 1
    out += b" " * (upto - 1 - len(out)) + b"\n"
    return bytes(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--block", type=int, default=1 << 18)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    for i, (kind, text) in enumerate(CONSTRUCTS.items()):
        # Every byte offset of the first line or two, then every line end
        # and every byte that may begin or end a lexical state.
        offsets = set(range(min(len(text), 12)))
        offsets |= {j + d for j, c in enumerate(text) if c in b"\n\r\\/*\"\x83\x95" for d in (0, 1)}
        for off in sorted(o for o in offsets if o < len(text)):
            body = filler(args.block - off) + text + b"int after(z) int z; { return z; }\n"
            name = "e%02d_%s_%03d.c" % (i, kind, off)
            with open(os.path.join(args.outdir, name), "wb") as f:
                f.write(body)


if __name__ == "__main__":
    main()
