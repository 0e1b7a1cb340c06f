#!/usr/bin/env python3
"""Write a large old-style C source for whole-process benchmarks.

    gen_input.py SIZE_MB [-o FILE] [--seed N] [--pool N]

SIZE_MB is the size to reach, in MiB, at most 200 (a fraction such as 0.1
makes a quick sample); the output ends at the first unit boundary past it. Without -o
the text goes to standard output. The same seed gives the same bytes.

The text mixes what old code bases hold: K&R definitions with grouped
declarations and comments between the header and the brace, return types on
a line of their own, register and function-pointer parameters, forward
declarations and externs, a few prototyped definitions, bodies with strings
and character constants full of parentheses, braces, quotes and
backslashes, nested if/while/switch, global tables with initialisers and
preprocessor blocks (#define with continuation lines, #ifdef/#else/#endif,
#if 0). A pool of a few hundred units is built once from random choices and
then written over and over, each round with its own identifier suffix, so
that every function name stays unique and the file compiles
(gcc -std=gnu89 -fsyntax-only -w) while the writing stays fast.
"""

import argparse
import random
import sys

MIB = 1 << 20
# Stands for the round's suffix in the pool's texts; bytes.replace fills it.
MARK = "\x01"

FILE_HEAD = """\
/*
 * Generated old-style C for throughput measurements.
 * Every round of units below repeats the pool with fresh names.
 */
#include <stdio.h>
#include <ctype.h>
#include <string.h>
#include <stdlib.h>

#define TRUE	1
#define FALSE	0
#define NUL	'\\0'
#define LINEMAX	512

struct rec {
	int	id;
	char	*name;
	struct rec *next;
};

typedef struct rec REC;
typedef int (*handler_t)();

extern char *getenv();
extern int errno;

static char *progname = "bench";
static int debug = 0;

"""

VERBS = ["get", "put", "skip", "scan", "find", "make", "free", "copy", "hash",
         "read", "emit", "push", "pop", "test", "count", "parse", "print",
         "match", "add", "del", "init", "load", "save", "sort", "split", "trim"]
NOUNS = ["token", "line", "word", "name", "blank", "buf", "char", "field", "arg",
         "list", "node", "entry", "table", "sym", "key", "val", "str", "path",
         "num", "flag", "opt", "rec", "queue", "stack", "item", "block"]
COMMENT_WORDS = ["the", "a", "of", "buffer", "next", "input", "line", "value",
                 "count", "table", "entry", "returns", "zero", "on", "end",
                 "each", "name", "old", "new", "list", "is", "not", "used",
                 "here", "caller", "must", "free", "it", "(see", "above)",
                 "{sic}", "\"quoted\"", "don't", "can't", "0x1f", "and", "or"]

# Parameter kinds and the ways to declare one ({n} is the name); the body
# uses each parameter as its kind allows.
INT_DECLS = ["int {n}", "register int {n}", "unsigned {n}", "long {n}",
             "unsigned long {n}", "register {n}"]
KINDS = {
    "int": INT_DECLS,
    "str": ["char *{n}", "register char *{n}", "unsigned char *{n}"],
    "argv": ["char **{n}", "char *{n}[]"],
    "fp": ["int (*{n})()"],
    "rec": ["struct rec *{n}", "REC *{n}"],
    "vec": ["int {n}[]", "long *{n}", "int *{n}"],
}
PARAM_NAMES = {
    "int": ["n", "len", "flag", "c", "count", "width", "mode", "base", "size",
            "lo", "hi", "nbytes", "level"],
    "str": ["s", "str", "buf", "name", "dst", "src", "line", "cp", "text", "key"],
    "argv": ["argv", "av", "names", "list"],
    "fp": ["fn", "cmp", "func", "visit", "hook"],
    "rec": ["rp", "node", "head", "ent"],
    "vec": ["v", "vals", "tab", "counts"],
}
# Return types: the text written before the name and how to return one.
RETURNS = [
    ("", "int"), ("int", "int"), ("static int", "int"), ("long", "int"),
    ("char *", "str"), ("static char *", "str"), ("struct rec *", "rec"),
    ("static", "int"), ("unsigned", "int"), ("void", "void"),
    ("static void", "void"),
]
STRINGS = [r'"(%d) {%s}\n"', r'"unbalanced ( here\n"', r'"say \"hi\" {x}\n"',
           r'"back\\slash (%d)\n"', r'"it\'s } done\n"', r'"%s: {\n"',
           r'"if (a) { b; }\n"', r'"tab\there (\"q\")\n"']
CHARS = [r"'{'", r"'}'", r"'('", r"')'", "'\"'", r"'\''", r"'\\'", r"'\n'",
         r"';'", r"'/'", r"'*'"]


def ansi_list(params):
    """The prototyped parameter list of (name, kind, template) entries."""
    texts = []
    for name, _, tmpl in params:
        tmpl = tmpl.replace("register {n}", "int {n}").replace("register ", "")
        texts.append(tmpl.format(n=name))
    return ", ".join(texts) or "void"


class Pool:
    """Builds the units of one round; names carry MARK for the suffix."""

    def __init__(self, rnd):
        self.rnd = rnd
        self.used = set()
        self.funcs = []  # (name, ret kind, [param kinds]) defined so far

    def fresh(self, base):
        name = base
        k = 2
        while name in self.used:
            name = "%s%d" % (base, k)
            k += 1
        self.used.add(name)
        return name + MARK

    def words(self, lo, hi):
        return " ".join(self.rnd.choice(COMMENT_WORDS)
                        for _ in range(self.rnd.randint(lo, hi)))

    # --- expressions -----------------------------------------------------

    def int_expr(self, env):
        r = self.rnd
        pick = r.random()
        ints = env["int"]
        if pick < 0.4 and ints:
            return r.choice(ints)
        if pick < 0.6:
            return str(r.randint(0, 99))
        if pick < 0.75 and env["str"]:
            return "strlen(%s)" % r.choice(env["str"])
        if pick < 0.85:
            return r.choice(CHARS)
        return "%s + %d" % (env["n"], r.randint(1, 9))

    def str_expr(self, env):
        r = self.rnd
        others = [x for x in env["str"] if x != env["p"]]
        if others and r.random() < 0.6:
            return r.choice(others)
        return r.choice(STRINGS)

    def arg_for(self, kind, env):
        r = self.rnd
        if kind == "int":
            return self.int_expr(env)
        if kind == "str":
            return self.str_expr(env)
        if kind == "argv":
            return r.choice(env["argv"]) if env["argv"] else "(char **)0"
        if kind == "fp":
            cands = [f for f in self.funcs if f[1] == "int"]
            if env["fp"] and r.random() < 0.5:
                return env["fp"][0]
            return r.choice(cands)[0] if cands else "(int (*)())0"
        if kind == "rec":
            return r.choice(env["rec"]) if env["rec"] else "(struct rec *)0"
        return r.choice(env["vec"]) if env["vec"] else "(int *)0"

    def call(self, env, want):
        """A call of an earlier function returning `want`, or None."""
        cands = [f for f in self.funcs[-60:] if f[1] == want]
        if not cands:
            return None
        name, _, kinds = self.rnd.choice(cands)
        return "%s(%s)" % (name, ", ".join(self.arg_for(k, env) for k in kinds))

    # --- statements --------------------------------------------------------

    def statement(self, env, ind, depth):
        """Lines of one statement at indent `ind`."""
        r = self.rnd
        i, n, p, b = env["i"], env["n"], env["p"], env["b"]
        t = ind + "\t"
        kind = r.randrange(16)
        if kind == 0:
            return [ind + "for (%s = 0; %s < %s; %s++)" % (i, i, self.int_expr(env), i),
                    t + "%s[%s %% sizeof %s] = %s;" % (b, i, b, r.choice(CHARS))]
        if kind == 1:
            return [ind + "while (*%s != NUL && *%s != '\"')" % (p, p), t + "%s++;" % p]
        if kind == 2 and depth < 3:
            lines = [ind + "if (*%s == '{' || *%s == '(') {" % (p, p)]
            lines += self.statement(env, t, depth + 1)
            lines += [ind + "} else if (*%s == '}' || *%s == ')') {" % (p, p),
                      t + "%s--;" % n, ind + "}"]
            return lines
        if kind == 3:
            return [ind + "switch (*%s) {" % p,
                    ind + "case '\\'':",
                    ind + "case '\"':",
                    t + "%s += 2;\t/* a quote: skip it */" % n,
                    t + "break;",
                    ind + "case '\\\\':",
                    t + "%s++;" % p,
                    t + "break;",
                    ind + "default:",
                    t + "if (isdigit(*%s))" % p,
                    t + "\t%s = %s * 10 + (*%s - '0');" % (n, n, p),
                    t + "break;",
                    ind + "}"]
        if kind == 4:
            return [ind + 'printf(%s, %s, %s, %s);' % (r.choice([r'"%s: (%d) {%s}\n"',
                                                            r'"%s: \"%d\" \\ %s\n"']),
                                                  '"' + env["fname"] + '"', n, p)]
        if kind == 5:
            return [ind + 'fprintf(stderr, %s, progname, %s);'
                    % (r.choice([r'"%s: bad \"quote\" at (%d)\n"',
                                 r'"%s: missing } near %d\n"',
                                 r'"%s: can\'t open (%d)\n"']), i)]
        if kind == 6:
            return [ind + 'strcpy(%s, %s);' % (b, r.choice([r'"f(x) { return \'}\'; }"',
                                                           r'"a(b{c"', r'"\\(\\)"',
                                                           r'"/* not a comment */"']))]
        if kind == 7:
            return [ind + 'if (strchr("(){}[]\\"\'", *%s) != NULL)' % p,
                    t + "%s = %s * 2 + 1;" % (n, n)]
        if kind == 8:
            c = self.call(env, "int")
            if c:
                return [ind + "%s = %s;" % (n, c)]
            return [ind + "%s = %s;" % (n, self.int_expr(env))]
        if kind == 9:
            return [ind + "/* " + self.words(3, 9) + " */"]
        if kind == 10 and depth < 3:
            lines = [ind + "do {"]
            lines += self.statement(env, t, depth + 1)
            lines += [t + "%s >>= 1;" % n, ind + "} while (%s > 0);" % n]
            return lines
        if kind == 11:
            return ["#ifdef DEBUG",
                    ind + 'fprintf(stderr, "trace(%%d) {%%s}\\n", %s, %s);' % (n, p),
                    "#endif"]
        if kind == 12:
            c = self.call(env, "str")
            if c and r.random() < 0.5:
                return [ind + "%s = %s;" % (p, c)]
            return [ind + "%s = %s;" % (p, self.str_expr(env))]
        if kind == 13 and depth < 3:
            lines = [ind + "for (%s = %s; *%s; %s++) {" % (p, b, p, p),
                     t + "if (*%s == %s)" % (p, r.choice(CHARS)),
                     t + "\tcontinue;"]
            lines += self.statement(env, t, depth + 1)
            lines += [ind + "}"]
            return lines
        if kind == 14:
            return self.param_use(env, ind)
        if kind == 15 and r.random() < 0.3:
            return [ind + "%s++;\t// %s" % (n, self.words(2, 5))]
        return [ind + "%s = %s;" % (p, b)]

    def param_use(self, env, ind):
        r = self.rnd
        n, p = env["n"], env["p"]
        choices = []
        for x in env["int"]:
            if x not in (env["i"], env["n"]):
                choices.append([ind + "%s += %s;" % (n, x)])
        for x in env["str"]:
            if x != p:
                choices.append([ind + "if (%s != NULL && *%s != NUL)" % (x, x),
                                ind + "\t%s = %s;" % (p, x)])
        for x in env["argv"]:
            choices.append([ind + "while (*%s != NULL)" % x,
                            ind + "\t%s += strlen(*%s++);" % (n, x)])
        for x in env["fp"]:
            choices.append([ind + "%s = (*%s)(%s, %s);" % (n, x, p, n)])
        for x in env["rec"]:
            choices.append([ind + "if (%s != NULL && %s->name != NULL)" % (x, x),
                            ind + "\t%s = %s->id;" % (n, x)])
        for x in env["vec"]:
            choices.append([ind + "%s += %s[%s %% 4];" % (n, x, env["i"])])
        if not choices:
            return [ind + "%s = %s;" % (n, self.int_expr(env))]
        return r.choice(choices)

    def return_lines(self, ret, env):
        r = self.rnd
        if ret == "void":
            return ["\treturn;"] if r.random() < 0.3 else []
        if ret == "int":
            return ["\treturn %s;" % r.choice([env["n"], "0", "-1", "(%s)" % env["n"]])]
        if ret == "str":
            return ["\treturn %s;" % r.choice([env["p"], env["b"], "(char *)0"])]
        return ["\treturn (struct rec *)0;"]

    # --- definitions -----------------------------------------------------

    def params(self):
        r = self.rnd
        count = r.choice([0, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6])
        taken = set()
        out = []  # (name, kind, declaration template)
        for _ in range(count):
            kind = r.choice(["int", "int", "int", "str", "str", "argv", "fp",
                             "rec", "vec"])
            name = r.choice(PARAM_NAMES[kind])
            if name in taken:
                continue
            taken.add(name)
            out.append((name, kind, r.choice(KINDS[kind])))
        return out

    def locals(self, params):
        r = self.rnd
        taken = {p[0] for p in params}

        def pick(names):
            for name in r.sample(names, len(names)):
                if name not in taken:
                    taken.add(name)
                    return name
            raise AssertionError("no free local name")

        i = pick(["i", "j", "k", "ix"])
        n = pick(["n", "cnt", "total", "result", "nc"])
        p = pick(["p", "q", "cp", "t", "ptr"])
        b = pick(["tmp", "work", "lbuf", "sbuf"])
        lines = [r.choice(["\tregister int %s;", "\tint %s;"]) % i,
                 r.choice(["\tint %s = 0;", "\tlong %s = 0;", "\tint %s;"]) % n,
                 r.choice(["\tchar *%s;", "\tregister char *%s;"]) % p,
                 r.choice(["\tchar %s[LINEMAX];", "\tstatic char %s[64];"]) % b]
        if "int %s;" % n in lines[1]:
            lines.append("\t%s = 0;" % n)
        lines.append("\t%s = %s;" % (p, b))
        return i, n, p, b, lines

    def body(self, fname, ret, params):
        r = self.rnd
        i, n, p, b, lines = self.locals(params)
        env = {"i": i, "n": n, "p": p, "b": b, "fname": fname.replace(MARK, ""),
               "int": [i, n] + [x[0] for x in params if x[1] == "int"],
               "str": [p] + [x[0] for x in params if x[1] == "str"]}
        for kind in ("argv", "fp", "rec", "vec"):
            env[kind] = [x[0] for x in params if x[1] == kind]
        if r.random() < 0.3:
            lines.append("")
        for _ in range(r.randint(2, 9)):
            lines += self.statement(env, "\t", 0)
        lines += self.return_lines(ret, env)
        return ["{"] + lines + ["}"]

    def kr_definition(self):
        r = self.rnd
        ret_text, ret = r.choice(RETURNS)
        params = self.params()
        if ret == "void" and r.random() < 0.5:
            ret_text, ret = "int", "int"
        name = self.fresh("%s_%s" % (r.choice(VERBS), r.choice(NOUNS)))
        names = [x[0] for x in params]
        out = []
        if r.random() < 0.5:
            out += self.block_comment(name)
        style = r.random()
        arglist = ", ".join(names)
        if len(names) > 3 and r.random() < 0.3:
            arglist = ", ".join(names[:2]) + ",\n\t" + ", ".join(names[2:])
        after = "\t/* " + self.words(2, 5) + " */" if r.random() < 0.3 else ""
        if ret_text and style < 0.55:
            out.append(ret_text)
            out.append("%s(%s)%s" % (name, arglist, after))
        elif ret_text:
            sep = "" if ret_text.endswith("*") else " "
            out.append("%s%s%s(%s)%s" % (ret_text, sep, name, arglist, after))
        else:
            out.append("%s(%s)%s" % (name, arglist, after))
        if r.random() < 0.1:
            out += ["/*", " * " + self.words(4, 10), " * " + self.words(4, 10), " */"]
        out += self.kr_decls(params)
        out += self.body(name, ret, params)
        self.funcs.append((name, ret, [x[1] for x in params]))
        return out, (name, ret_text, ret, params)

    def kr_decls(self, params):
        r = self.rnd
        out = []
        rest = list(params)
        r.shuffle(rest)
        # An int parameter may stay undeclared: it is an int anyway.
        rest = [x for x in rest if not (x[2] == "int {n}" and r.random() < 0.1)]
        while rest:
            name, kind, tmpl = rest.pop()
            # Grouped declarations: "char *dst, *src;" or "int a, b;".
            mate = next((x for x in rest if x[2] == tmpl and kind != "fp"), None)
            line = tmpl.format(n=name)
            if mate is not None and r.random() < 0.7:
                rest.remove(mate)
                base = tmpl.split("{n}")[0].rstrip("* ")
                line += ", " + tmpl[len(base):].lstrip().format(n=mate[0])
            line += ";"
            if r.random() < 0.25:
                line += "\t\t/* " + self.words(1, 5) + " */"
            out.append(line)
            if r.random() < 0.05:
                out.append("\t/* " + self.words(2, 6) + " */")
        return out

    def ansi_definition(self):
        r = self.rnd
        ret_text, ret = r.choice([x for x in RETURNS if x[0]])
        params = self.params()
        name = self.fresh("%s_%s" % (r.choice(VERBS), r.choice(NOUNS)))
        decls = ansi_list(params)
        sep = "" if ret_text.endswith("*") else " "
        out = []
        if r.random() < 0.5:
            out.append("/* %s: %s */" % (name.replace(MARK, ""), self.words(2, 6)))
        out.append("%s%s%s(%s)" % (ret_text, sep, name, decls))
        out += self.body(name, ret, params)
        self.funcs.append((name, ret, [x[1] for x in params]))
        return out, None

    def block_comment(self, name):
        r = self.rnd
        plain = name.replace(MARK, "")
        if r.random() < 0.4:
            return ["/* %s -- %s */" % (plain, self.words(3, 8))]
        lines = ["/*", " * %s" % plain, " *"]
        for _ in range(r.randint(1, 4)):
            lines.append(" *\t" + self.words(4, 10))
        lines.append(" */")
        return lines

    # --- other units -----------------------------------------------------

    def forward_decls(self, infos):
        """Externs and forward declarations of functions defined later on."""
        r = self.rnd
        out = []
        for name, ret_text, _, params in infos:
            rt = ret_text or "int"
            sep = "" if rt.endswith("*") else " "
            if rt.startswith("static") or r.random() < 0.5:
                out.append("%s%s%s();" % (rt, sep, name))
            else:
                protos = ansi_list(params)
                out += ["#ifdef __STDC__",
                        "extern %s%s%s(%s);" % (rt, sep, name, protos),
                        "#else",
                        "extern %s%s%s();" % (rt, sep, name),
                        "#endif"]
        return out

    def globals_unit(self):
        r = self.rnd
        out = []
        for _ in range(r.randint(1, 4)):
            g = r.randrange(7)
            if g == 0:
                out.append("static int %s = %d;" % (self.fresh("n_" + r.choice(NOUNS)),
                                                   r.randint(0, 9)))
            elif g == 1:
                out += ["char *%s[] = {" % self.fresh(r.choice(NOUNS) + "_names"),
                        '\t"open(", "close{", "say \\"hi\\"", "back\\\\slash",',
                        "\t(char *)0", "};"]
            elif g == 2:
                out.append("static char %s[] = \"(){}[];,'\\\"\";"
                           % self.fresh(r.choice(NOUNS) + "_delims"))
            elif g == 3:
                out.append("int (*%s)() = 0;" % self.fresh(r.choice(NOUNS) + "_hook"))
            elif g == 4:
                out.append("long %s[4] = { 1L, 2L, 3L, 4L };"
                           % self.fresh(r.choice(NOUNS) + "_tab"))
            elif g == 5:
                out.append("struct rec %s = { %d, \"{first}\", (struct rec *)0 };"
                           % (self.fresh(r.choice(NOUNS) + "_first"), r.randint(0, 99)))
            else:
                out.append("static char %s = '%s';"
                           % (self.fresh(r.choice(NOUNS) + "_quote"),
                              r.choice(["{", "(", "\\'", '"', "\\\\"])))
        return out

    def macro_unit(self):
        r = self.rnd
        g = r.randrange(5)
        if g == 0:
            m = self.fresh("MAX_" + r.choice(NOUNS).upper())
            return ["#define %s(a, b)\t((a) > (b) ? (a) : (b))" % m]
        if g == 1:
            m = self.fresh("SWAP_" + r.choice(NOUNS).upper())
            return ["#define %s(a, b) \\" % m,
                    "\tdo { \\",
                    "\t\tint t_ = (a); \\",
                    "\t\t(a) = (b); (b) = t_; \\",
                    "\t} while (0)"]
        if g == 2:
            m = self.fresh(r.choice(NOUNS).upper() + "SZ")
            return ["#ifndef %s" % m, "#define %s\t%d" % (m, r.choice([64, 128, 512])),
                    "#endif"]
        if g == 3:
            m = self.fresh("ERR_" + r.choice(NOUNS).upper())
            return ["#define %s(s)\tfprintf(stderr, \"%%s: (%%s)\\n\", progname, s)" % m]
        m = self.fresh("HAVE_" + r.choice(NOUNS).upper())
        return ["#if defined(%s) || defined(DEBUG)" % m,
                "#define TRACE_%s 1" % m,
                "#else",
                "#undef TRACE_%s" % m,
                "#endif"]

    def ifdef_unit(self):
        """Two versions of one definition, only one compiled."""
        r = self.rnd
        flag = self.fresh("USE_" + r.choice(NOUNS).upper())
        first, info = self.kr_definition()
        saved = self.funcs.pop()
        name, ret_text, ret, params = info
        # The other branch defines the same function again, shorter.
        names = [x[0] for x in params]
        rt = ret_text
        alt = []
        if rt:
            alt.append(rt)
        alt.append("%s(%s)" % (name, ", ".join(names)))
        alt += self.kr_decls(params)
        alt += self.body(name, ret, params)
        self.funcs.append(saved)
        lines = ["#ifdef %s" % flag] + first + ["#else"] + alt + ["#endif"]
        if r.random() < 0.5:
            lines = ["#define %s" % flag, ""] + lines
        return lines

    def if0_unit(self):
        """A disabled old version of a definition, kept in the source."""
        out, _ = self.kr_definition()
        self.funcs.pop()
        return ["#if 0", "/* old version, kept for reference */"] + out + ["#endif"]

    def file_start(self):
        """What opens each source file of an old code base."""
        r = self.rnd
        base = "%s%s" % (r.choice(NOUNS), r.choice(["", "s", "io", "util"]))
        return ["/*",
                " * %s.c -- %s" % (base, self.words(3, 7)),
                " *",
                " *\t" + self.words(5, 10),
                " */",
                "#ifndef lint",
                'static char %s[] = "@(#)%s.c\t1.%d (local) %d/%d/8%d";'
                % (self.fresh("sccsid"), base, r.randint(1, 40), r.randint(1, 12),
                   r.randint(1, 28), r.randint(0, 9)),
                "#endif",
                "",
                "#include <stdio.h>",
                "#include <ctype.h>",
                r.choice(["#include <string.h>", "#include <strings.h>"]),
                ""]

    def build(self, count):
        r = self.rnd
        units = []
        while len(units) < count:
            if len(units) % 40 == 0:
                units.append(self.file_start())
                continue
            g = r.random()
            if g < 0.55:
                # A few definitions, sometimes announced by forward declarations.
                group = [self.kr_definition() for _ in range(r.randint(1, 3))]
                lines = []
                infos = [info for _, info in group]
                if r.random() < 0.4:
                    lines += self.forward_decls(infos) + [""]
                    # The definitions come after their declarations; calls to
                    # them are fine from here on, so nothing is reordered.
                for text, _ in group:
                    lines += text + [""]
                units.append(lines)
            elif g < 0.65:
                units.append(self.ansi_definition()[0] + [""])
            elif g < 0.75:
                units.append(self.globals_unit() + [""])
            elif g < 0.85:
                units.append(self.macro_unit() + [""])
            elif g < 0.93:
                units.append(self.ifdef_unit() + [""])
            else:
                units.append(self.if0_unit() + [""])
        return [("\n".join(u) + "\n").encode("ascii") for u in units]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("size", type=float, help="size in MiB (at most 200)")
    ap.add_argument("-o", "--output", help="file to write (default: standard output)")
    ap.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("--pool", type=int, default=400,
                    help="distinct units per round (default 400)")
    args = ap.parse_args()
    if not 0 < args.size <= 200:
        ap.error("size must be above 0 and at most 200 MiB")
    if args.pool < 1:
        ap.error("the pool needs at least one unit")

    pool = Pool(random.Random(args.seed)).build(args.pool)
    target = int(args.size * MIB)
    mark = MARK.encode("ascii")
    out = open(args.output, "wb") if args.output else sys.stdout.buffer
    written = 0
    chunk = []
    chunk_size = 0
    head = FILE_HEAD.encode("ascii")
    chunk.append(head)
    written += len(head)
    rnd = 0
    while written < target:
        suffix = b"_%d" % rnd
        for unit in pool:
            text = unit.replace(mark, suffix)
            chunk.append(text)
            chunk_size += len(text)
            written += len(text)
            if written >= target:
                break
        if chunk_size >= 4 * MIB or written >= target:
            out.write(b"".join(chunk))
            chunk = []
            chunk_size = 0
        rnd += 1
    if chunk:
        out.write(b"".join(chunk))
    out.flush()
    if args.output:
        out.close()


if __name__ == "__main__":
    main()
