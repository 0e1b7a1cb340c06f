#!/usr/bin/env python3
"""Write random C-ish sources for comparing two builds of zade.

    gen.py OUTDIR COUNT [--seed N]

Writes COUNT files named gNNNN.c (a few gNNNN.h) into OUTDIR. Each file
depends only on the seed and its own number, so a file that shows a
difference can be made again alone with the same seed and a larger COUNT.

The text is not meant to compile. It mixes what zade looks at (old-style and
prototyped headers in every spelling, prototypes, macro-spelled lists,
declarations of every shape between a header and its brace, comments and
directives wherever they fit) with what it must carry through untouched
(bodies full of strings and character constants holding parentheses,
braces, quotes and backslashes). About a third of the files are small and
clean; the hostile ones get CRLF or lone CR line ends, NUL bytes, Shift-JIS
pairs (trail bytes 0x5C included), lines around and past 4095 bytes,
unbalanced braces and parentheses, lists of 60 to 70 parameters, deep
#if nesting, long header look-aheads, and an end in the middle of a
comment, string or list. A few files are large realistic old-style code
from bench/gen_input.py.
"""

import argparse
import importlib
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH_GEN = os.path.join(HERE, "..", "..", "bench", "gen_input.py")

WORDS = ["alpha", "beta", "buf", "cnt", "ptr", "node", "list", "tab", "key",
         "val", "str", "len", "flag", "mode", "obj", "win", "fp", "cp", "ch",
         "line", "word", "name", "arg", "opt", "rec", "item", "sym", "hash",
         "next", "prev", "head", "tail", "size", "base", "top", "lo", "hi"]
VERBS = ["get", "put", "set", "scan", "find", "make", "free", "copy", "read",
         "emit", "push", "pop", "test", "parse", "print", "match", "init",
         "load", "save", "sort", "split", "trim", "dump", "walk", "do"]
# Words that zade must never take for function names.
KEYWORDS = ["if", "while", "for", "switch", "return", "sizeof", "case"]
COMMENT_TEXT = ["the", "old", "value", "(see", "above)", "{sic}", "\"quoted\"",
                "don't", "it's", "0x1f", "a(b)", "f(x, y)", "{", "}", "(", ")",
                "*", "/", "\\", "'", "\"", ";", ",", "int", "char *p;", "void",
                "const", "...", "#if", "K&R", "returns", "zero", "on", "end"]
BASE_TYPES = ["int", "char", "short", "long", "unsigned", "unsigned char",
              "unsigned long", "unsigned short int", "signed char", "short int",
              "float", "double", "long double", "boolean", "xchar", "size_t",
              "uint8_t", "int16_t", "u_short", "u_char", "_Bool", "bool",
              "struct obj", "struct rec", "union u", "enum e", "FILE", "winid",
              "genericptr_t", "Widget", "void"]
QUALS = ["", "", "", "", "const ", "register ", "volatile ", "register unsigned ",
         "const unsigned ", "static "]
RETURNS = ["", "int", "static int", "char *", "static char *", "void",
           "static void", "long", "unsigned long", "struct obj *", "FILE *",
           "extern int", "register int", "const char *", "static const char *",
           "boolean", "STATIC_OVL int", "NORETURN void", "unsigned"]
ATTR_TAILS = ["UNUSED", "NONNULL", "UNUSED_if_not_COMPRESS", "__attribute__((unused))",
              "NO_RETURN"]
PROTO_TAILS = ["ATTR(1,2)", "ATTR(1, 2)", "PRINTF_F(1, 2)", "__THROW",
               "__attribute__((noreturn))", "__nonnull ((1))", "NORETURN",
               "ATTR(fmt)", "/* note */ ATTR"]
MACRO_LISTS = ["VOID_PARAM", "VOID_ARGS", "Void", "P_VOID", "NOARGS", "VOID",
               "ARGS_NONE"]
STRINGS = [r'"(%d) {%s}\n"', r'"unbalanced ( here"', r'"say \"hi\" {x}"',
           r'"back\\slash (%d)\n"', r'"it\'s } done"', r'"%s: {\n"',
           r'"if (a) { b; }"', r'"tab\there (\"q\")"', r'"/* no comment */"',
           r'"// nor this"', r'"f(a, b)\nint a;\n{"', r'"\\"', r'""',
           r'"\x7b\173"', r'"line\
continued ( {"', r'"a" "b(" "c{"']
CHARS = [r"'{'", r"'}'", r"'('", r"')'", "'\"'", r"'\''", r"'\\'", r"'\n'",
         r"';'", r"'/'", r"'*'", r"'\0'", r"'\177'", r"','", "'ab'"]
COND_NAMES = ["FOO", "BAR", "BAZ", "__STDC__", "DEBUG", "USE_STDARG", "MSDOS",
              "NEED_VARARGS", "HAVE_PROTO"]
CONDITIONS = ["FOO", "BAR", "defined(FOO)", "defined(BAR)", "defined FOO",
              "BAR >= 2", "BAR == 2", "BAR != 0", "BAR < 3", "BAR > 2",
              "BAR <= 1", "FOO >= 2", "BAZ == 0", "0", "1", "2", "X == Y",
              "!defined(FOO)", "FOO && BAR", "(BAR > 1)", "__STDC__",
              "defined(__STDC__)", "BAR>=2", "BAR==3", "FOO == 1",
              "NEED_VARARGS", "0 /* off */", "BAR >= 2 // two"]


class Gen:
    def __init__(self, rnd, hostile):
        self.r = rnd
        self.hostile = hostile

    # --- small pieces -----------------------------------------------------

    def chance(self, p):
        return self.r.random() < p

    def pick(self, seq):
        return self.r.choice(seq)

    def ident(self):
        r = self.r
        if self.chance(0.5):
            name = "%s_%s" % (self.pick(VERBS), self.pick(WORDS))
        else:
            name = self.pick(WORDS) + ("%d" % r.randint(0, 99) if self.chance(0.4) else "")
        if self.chance(0.05):
            name = name.upper()
        if self.chance(0.03):
            name = "_" + name
        return name

    def names(self, count):
        out = []
        seen = set()
        while len(out) < count:
            n = self.ident()
            if n in seen:
                n = "%s%d" % (n, len(out))
            if n in seen or n in KEYWORDS:
                continue
            seen.add(n)
            out.append(n)
        return out

    def sjis(self):
        r = self.r
        lead = r.choice([r.randint(0x81, 0x9F), r.randint(0xE0, 0xFC)])
        if self.chance(0.35):
            trail = 0x5C
        else:
            trail = r.choice([r.randint(0x40, 0x7E), r.randint(0x80, 0xFC)])
        return chr(lead) + chr(trail)

    def words(self, lo, hi):
        parts = []
        for _ in range(self.r.randint(lo, hi)):
            if self.hostile and self.chance(0.08):
                parts.append(self.sjis() + self.sjis())
            else:
                parts.append(self.pick(COMMENT_TEXT))
        return " ".join(parts)

    def comment(self):
        """A comment that fits on one line (block or line comment)."""
        if self.chance(0.25):
            return "// " + self.words(1, 6)
        return "/* " + self.words(1, 6).replace("*/", "* /") + " */"

    def block_comment(self):
        if self.chance(0.5):
            return ["/* " + self.words(2, 8).replace("*/", "*") + " */"]
        lines = ["/*"]
        for _ in range(self.r.randint(1, 4)):
            lines.append(" * " + self.words(2, 10).replace("*/", "*"))
        lines.append(" */")
        return lines

    def inline_comment(self):
        """A block comment to put between tokens."""
        return "/* " + self.words(1, 3).replace("*/", "*") + " */"

    def string(self):
        if self.hostile and self.chance(0.3):
            body = "".join(self.sjis() for _ in range(self.r.randint(1, 3)))
            return '"' + body + '"'
        return self.pick(STRINGS)

    def char_const(self):
        if self.hostile and self.chance(0.15):
            return "'" + self.sjis() + "'"
        return self.pick(CHARS)

    # --- declarations -----------------------------------------------------

    def base_type(self):
        return self.pick(QUALS) + self.pick(BASE_TYPES)

    def declarator(self, name):
        """How one name is declared in an old-style declaration list."""
        k = self.r.randrange(14)
        if k < 4:
            d = name
        elif k < 6:
            d = "*" + name
        elif k == 6:
            d = "**" + name
        elif k == 7:
            d = name + "[]"
        elif k == 8:
            d = "%s[%d]" % (name, self.r.randint(1, 80))
        elif k == 9:
            d = "(*%s)()" % name
        elif k == 10:
            d = "(*%s)(%s)" % (name, self.pick(["const char *, const char *", "int",
                                                "void", "char *, ...", "struct obj *"]))
        elif k == 11:
            d = "*%s %s" % (name, self.pick(ATTR_TAILS))
        elif k == 12:
            d = "(*%s[4])()" % name
        else:
            d = "%s %s" % (name, self.pick(ATTR_TAILS))
        return d

    def kr_decls(self, params):
        """Declaration lines for some of the parameters, grouped at times."""
        r = self.r
        rest = [p for p in params if not self.chance(0.12)]
        r.shuffle(rest)
        out = []
        while rest:
            take = 1 if self.chance(0.6) else r.randint(1, min(4, len(rest)))
            group, rest = rest[:take], rest[take:]
            if self.chance(0.08):
                # The declarator spelled through a macro, a comma inside.
                out.append("int FDECL((*%s), (int, char *));" % group[0])
                group = group[1:]
                if not group:
                    continue
            sep = ", " if self.chance(0.7) else self.pick([",", " , ", ",\t",
                                                            ", /* c */ ", ",\n\t"])
            decl = self.base_type() + " " + sep.join(self.declarator(n) for n in group)
            if self.chance(0.06):
                decl = self.pick(["", "\t", "  "]) + decl
            end = ";"
            if self.chance(0.08):
                end = " /* last */ ;"
            line = decl + end
            if self.chance(0.25):
                line += "\t" + self.comment()
            out.extend(line.split("\n"))
            if self.chance(0.08):
                out.extend(self.block_comment())
            if self.chance(0.04):
                out.append("")
        if self.chance(0.05) and params:
            # The same name declared twice, or a name not in the list.
            out.append("int %s;" % self.pick(params))
        if self.chance(0.04):
            out.append("char *stray_decl;")
        return out

    def ansi_param(self, name):
        r = self.r
        k = r.randrange(12)
        ty = self.base_type().replace("register unsigned ", "unsigned ")
        if k < 5:
            return "%s %s" % (ty, name)
        if k == 5:
            return "%s *%s" % (ty, name)
        if k == 6:
            return "const char *%s" % name
        if k == 7:
            return "int (*%s)(%s)" % (name, self.pick(["void", "int, char *",
                                                      "const void *, const void *", ""]))
        if k == 8:
            return "%s %s[]" % (ty, name)
        if k == 9:
            return ty  # a type without a name
        if k == 10:
            return "struct obj *%s %s" % (name, self.pick(ATTR_TAILS))
        return "register %s %s" % (self.pick(["int", "char *", "long"]), name)

    def ansi_list(self, count):
        r = self.r
        if count == 0:
            return self.pick(["void", "", "void", " void ", "VOID"])
        params = [self.ansi_param(n) for n in self.names(count)]
        if self.chance(0.12):
            params.append("...")
        sep = self.pick([", ", ", ", ",", " , ", ",\n\t", ", /* x */ "])
        text = sep.join(params)
        if self.chance(0.05):
            text = "FDECL((*fn), (int)), " + text
        return text

    # --- units ---------------------------------------------------------------

    def param_count(self):
        r = self.r
        if self.chance(0.02 if not self.hostile else 0.06):
            return r.randint(60, 70)
        return r.choice([0, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6, 8])

    def return_lines(self, name, after_list):
        """The header's first line(s): return type and name."""
        ret = self.pick(RETURNS)
        if self.chance(0.04):
            ret = self.pick(["FAR PASCAL", "INLINE static int", "EXPORT(int)",
                             "_Noreturn void", "void *"])
        lines = []
        if ret and self.chance(0.55):
            lines.append(ret)
            if self.chance(0.1):
                lines.append(self.inline_comment())
            lines.append(name + after_list)
        elif ret:
            sep = "" if ret.endswith("*") and self.chance(0.5) else " "
            lines.append(ret + sep + name + after_list)
        else:
            lines.append(name + after_list)
        return lines

    def kr_definition(self):
        r = self.r
        name = self.ident()
        params = self.names(self.param_count())
        sep = self.pick([", ", ",", ", ", " , ", ",\t"])
        if params and self.chance(0.15):
            # Comments inside the list, or the list over several lines.
            parts = []
            for i, p in enumerate(params):
                parts.append(p)
                if i + 1 < len(params):
                    parts.append(self.pick([", ", ",\n\t", ", " + self.inline_comment() + " ",
                                            ",\n" + self.inline_comment() + "\n\t",
                                            ", // " + self.words(1, 2) + "\n\t",
                                            ", /* over\n   two lines */ "]))
            plist = "".join(parts)
        else:
            plist = sep.join(params)
        open_paren = "(" if not self.chance(0.05) else self.pick([" (", "\t(", " /* x */ ("])
        tail = ")"
        if self.chance(0.2):
            tail += self.pick(["\t" + self.comment(), " ", "\t", " /* a */ /* b */"])
        lines = self.return_lines(name, open_paren + plist + tail)
        text = "\n".join(lines)
        out = text.split("\n")
        if self.chance(0.1):
            out.extend(self.block_comment())
        out.extend(self.kr_decls(params))
        if self.chance(0.12):
            out.extend(self.block_comment())
        if self.chance(0.05):
            out.append("#ifdef FOO")
            out.append("/* only with FOO */")
            out.append("#endif")
        out.extend(self.body())
        return out

    def ansi_definition(self):
        r = self.r
        name = self.ident()
        plist = self.ansi_list(self.param_count())
        if self.chance(0.04):
            # Returns a function pointer: left as it is by -a.
            head = "int (*%s(%s))(int, char *)" % (name, plist)
            out = [self.pick(["", "static "]) + head]
        else:
            tail = ")"
            if self.chance(0.05):
                tail += " " + self.pick(PROTO_TAILS)
            if self.chance(0.08):
                tail += " " + self.comment()
            out = self.return_lines(name, "(" + plist + tail)
            out = "\n".join(out).split("\n")
        if self.chance(0.05):
            out.extend(self.block_comment())
        out.extend(self.body())
        return out

    def macro_list_definition(self):
        name = self.ident()
        arg = self.pick(MACRO_LISTS + ["x", "N", "lower", "Upper"])
        out = self.return_lines(name, "(%s)" % arg)
        if arg in ("N", "Upper") and self.chance(0.5):
            out.append("int %s;" % arg)
        out.extend(self.body())
        return out

    def prototype(self):
        r = self.r
        name = self.ident()
        k = r.randrange(8)
        ret = self.pick([x for x in RETURNS if x] + ["extern void", "extern char *"])
        if k == 0:
            line = "%s %s();" % (ret, name)
        elif k == 1:
            line = "%s %s(%s);" % (ret, name, self.ansi_list(self.param_count()))
        elif k == 2:
            line = "%s %s(const char *, ...) %s;" % (ret, name, self.pick(PROTO_TAILS))
        elif k == 3:
            line = "%s FDECL(%s, (%s));" % (ret, name, self.ansi_list(r.randint(0, 3)))
        elif k == 4:
            line = "%s %s(%s), %s(void);" % (ret, name, self.ansi_list(2), self.ident())
        elif k == 5:
            line = "%s %s(%s)\n\t%s;" % (ret, name, self.ansi_list(r.randint(1, 4)),
                                         self.pick(PROTO_TAILS))
        elif k == 6:
            line = "%s %s(%s) %s;" % (ret, name, self.ansi_list(r.randint(1, 3)),
                                      self.pick(PROTO_TAILS))
        else:
            line = "%s (*%s)(%s);" % (ret, name, self.ansi_list(r.randint(0, 2)))
        if self.chance(0.1):
            line = line.replace("(", "(\n\t", 1)
        return line.split("\n")

    def statement(self, ind, depth):
        r = self.r
        t = ind + "\t"
        k = r.randrange(20)
        v = self.ident()
        if k == 0 and depth < 4:
            return ([ind + "if (%s(%s) == %s) {" % (self.ident(), v, self.char_const())]
                    + self.statements(t, depth + 1)
                    + [ind + "} else {"] + self.statements(t, depth + 1) + [ind + "}"])
        if k == 1:
            return [ind + "%s = (%s) %s(%s, %s);" % (v, self.pick(["char *", "int", "void *",
                                                                   "struct obj *", "long"]),
                                                     self.ident(), self.string(), self.char_const())]
        if k == 2:
            return [ind + "(void) %s(%s, %s);" % (self.ident(), self.string(), v)]
        if k == 3:
            return [ind + "printf(%s, %s);" % (self.string(), v)]
        if k == 4 and depth < 4:
            return ([ind + "while (*%s != %s) {" % (v, self.char_const())]
                    + self.statements(t, depth + 1) + [ind + "}"])
        if k == 5:
            return [ind + self.comment()]
        if k == 6:
            return [ind + "%s %s = %s;" % (self.pick(["int", "char *", "static char",
                                                     "register int", "long"]), v,
                                          self.pick([self.char_const(), self.string(), "0",
                                                     "sizeof(int)"]))]
        if k == 7:
            return [ind + "extern %s %s(%s);" % (self.pick(["char *", "void", "int",
                                                           "void *"]),
                                                self.ident(), self.ansi_list(r.randint(0, 3)))]
        if k == 8:
            return [ind + "%s = (*%s)(%s, (%s));" % (v, self.ident(), self.ident(), self.ident())]
        if k == 9 and depth < 4:
            return ([ind + "switch (%s) {" % v, ind + "case %s:" % self.char_const()]
                    + self.statements(t, depth + 1)
                    + [t + "break;", ind + "default:", t + ";", ind + "}"])
        if k == 10:
            return [ind + "{ int %s; %s = %s; }" % (v, v, self.char_const())]
        if k == 11:
            return ["#ifdef %s" % self.pick(COND_NAMES), ind + "if (%s) {" % v,
                    "#else", ind + "if (!%s) {" % v, "#endif", t + "%s++;" % v, ind + "}"]
        if k == 12:
            return [ind + "for (%s = 0; %s < %d; %s++) /* { */" % (v, v, r.randint(1, 9), v),
                    t + "%s[%s] = %s;" % (self.ident(), v, self.char_const())]
        if k == 13:
            return [ind + "return %s;" % self.pick(["0", v, "(%s)" % v, "-1", "NULL"])]
        if k == 14:
            return [ind + "%s = %s(%s(%s), %s);" % (v, self.ident(), self.ident(), v,
                                                    self.string())]
        if k == 15:
            return [ind + "if (%s) %s = '\\\\'; else %s = '\\'';" % (v, v, v)]
        if k == 16:
            return [ind + "int (*%s)() = %s;" % (v, self.ident())]
        if k == 17:
            return [ind + "%s: ;" % v]
        if k == 18:
            return [ind + "%s(%s) /* call */ ;" % (self.ident(), ", ".join(self.names(2)))]
        return [ind + "%s = %s * 2;" % (v, v)]

    def statements(self, ind, depth):
        out = []
        for _ in range(self.r.randint(0 if depth else 1, 4 if depth else 6)):
            out.extend(self.statement(ind, depth))
        return out

    def body(self):
        r = self.r
        k = r.randrange(10)
        if k == 0:
            return ["{}"]
        if k == 1:
            return ["{ return %s; }" % self.pick(["0", "1", "x", "'{'", '"}"'])]
        if k == 2:
            return ["{", "}"]
        lines = ["{"]
        if self.chance(0.1):
            lines = ["{\t" + self.comment()]
        lines.extend(self.statements("\t", 0))
        lines.append("}")
        return lines

    def directive_block(self):
        r = self.r
        k = r.randrange(10)
        hash_ = self.pick(["#", "#", "#", "# ", "#  ", "\t#", " # "])
        if k == 0:
            name = self.pick(["M", "SWAP", "MAX", "CHECK", "DEF"]) + str(r.randint(0, 9))
            body = self.pick(["{ \\", "do { \\", "( \\", "\"(\" \\", "'{' \\"])
            lines = [hash_ + "define %s(a, b) %s" % (name, body)]
            for _ in range(r.randint(1, 3)):
                lines.append("\t(a) = (b); %s \\" % self.pick(["", "}", "{", ")", "/* c */",
                                                              "f(x)"]))
            lines.append("\t} while (0)")
            return lines
        if k == 1:
            return [hash_ + "define %s %s" % (self.pick(COND_NAMES),
                                              self.pick(["", "1", "0", "2", "3", "FOO",
                                                         "(1)", "0x10"]))]
        if k == 2:
            return [hash_ + "undef %s" % self.pick(COND_NAMES)]
        if k == 3:
            return [hash_ + "include " + self.pick(["<stdio.h>", '"local.h"', "<sys/types.h>",
                                                    "MACRO_HEADER"])]
        if k in (4, 5, 6):
            # A conditional around units, with #elif and #else at times.
            kw = self.pick(["if", "ifdef", "ifndef", "if", "if"])
            cond = self.pick(CONDITIONS) if kw == "if" else self.pick(COND_NAMES)
            lines = [hash_ + "%s %s" % (kw, cond)]
            lines.extend(self.unit(depth=1))
            if self.chance(0.4):
                lines.append(hash_ + "elif " + self.pick(CONDITIONS))
                lines.extend(self.unit(depth=1))
            if self.chance(0.5):
                lines.append(hash_ + "else" + self.pick(["", " /* not */", " // x", "\t"]))
                lines.extend(self.unit(depth=1))
            lines.append(hash_ + "endif" + self.pick(["", " /* %s */" % cond, " // x"]))
            return lines
        if k == 7:
            return [hash_ + self.pick(["pragma once", "line 10", "error no (", "ident \"x\"",
                                       "", "endif", "else", "elif FOO"])]
        if k == 8:
            # A header inside a macro: never converted.
            return [hash_ + "define DEF_%s(n) \\" % self.ident().upper(),
                    "int n(a) \\", "int a; \\", "{ return a; }"]
        return ["#if 0", "old(a)", "char *a;", "{", "\treturn '(';", "}", "#endif"]

    def global_unit(self):
        r = self.r
        k = r.randrange(7)
        v = self.ident()
        if k == 0:
            return ["static char *%s[] = {" % v, "\t%s, %s," % (self.string(), self.string()),
                    "\t(char *)0", "};"]
        if k == 1:
            return ["struct %s {" % v, "\tint (*fn)();", "\tchar *name;",
                    "\tint (*cmp)(const char *, const char *);", "} %s_tab[] = {" % v,
                    "\t{ 0, \"{\" }, { 0, \"(\" },", "};"]
        if k == 2:
            return ["typedef int (*%s_t)();" % v]
        if k == 3:
            return ["int %s = %s, %s;" % (v, self.char_const(), self.ident())]
        if k == 4:
            return ["%s(%s);" % (self.pick(["DECLARE", "FORWARD", "MODULE"]), v)]
        if k == 5:
            return ["%s = %s(%s);" % (v, self.ident(), self.string())]
        return ["enum %s { A_%s, B_%s = '}' };" % (v, v, v)]

    def unit(self, depth=0):
        r = self.r
        k = r.random()
        if k < 0.30:
            out = self.kr_definition()
        elif k < 0.45:
            out = self.ansi_definition()
        elif k < 0.58:
            out = self.prototype()
        elif k < 0.63:
            out = self.macro_list_definition()
        elif k < 0.78 and depth == 0:
            out = self.directive_block()
        elif k < 0.88:
            out = self.global_unit()
        else:
            out = self.block_comment()
        if self.chance(0.3):
            out = self.block_comment() + out
        if self.chance(0.5):
            out = out + [""]
        return out

    # --- hostile pieces ------------------------------------------------------

    def long_line(self):
        r = self.r
        length = r.choice([4093, 4094, 4095, 4096, 4097, 8190, 8191, 8192,
                           r.randint(4100, 9000), r.randint(12000, 20000)])
        k = r.randrange(5)
        if k == 0:
            head, tail, fill = 'static char big[] = "', '";', "x({)"
        elif k == 1:
            head, tail, fill = "/* ", " */", "long comment ( { "
        elif k == 2:
            names = []
            size = 0
            while size < length:
                n = "p%d" % len(names)
                names.append(n)
                size += len(n) + 2
            return ["long_%s(%s)" % (self.ident(), ", ".join(names)), "int p0;", "{", "}"]
        elif k == 3:
            head, tail, fill = "int x = ", "1;", "1 + "
        else:
            head, tail, fill = "f(", ")", "a, "
        n = max(0, length - len(head) - len(tail))
        body = (fill * (n // len(fill) + 1))[:n]
        return [head + body + tail]

    def deep_nesting(self):
        levels = self.r.randint(60, 70)
        out = []
        for i in range(levels):
            out.append("#if%s" % self.pick([" FOO", "def BAR", " 1", "ndef BAZ", " BAR >= 2"]))
        out.extend(self.kr_definition())
        out.extend(["#endif"] * levels)
        return out

    def long_lookahead(self):
        """A header whose brace comes 120 to 135 lines later."""
        r = self.r
        gap = r.randint(120, 135)
        out = ["far_%s(a)" % self.ident()]
        filler = self.pick(["/* line */", "int a;", "", "// x"])
        out.extend([filler] * gap)
        out.extend(["{", "}"])
        return out

    def huge_comment(self):
        """More than 64 KiB of comments between a header and its brace."""
        out = ["hc_%s(a)" % self.ident(), "int a;"]
        size = self.r.randint(65000, 67000)
        while size > 0:
            out.append("/* " + "c(" * 40 + " */")
            size -= 86
        out.extend(["{", "}"])
        return out

    def hostile_unit(self):
        k = self.r.randrange(10)
        if k < 3:
            return self.long_line()
        if k == 3:
            return self.deep_nesting()
        if k == 4:
            return self.long_lookahead()
        if k == 5 and self.chance(0.3):
            return self.huge_comment()
        if k == 6:
            # Shift-JIS in a string whose last byte is 0x5C, before the quote.
            return ['static char *msg = "%s%s";' % (self.sjis(), chr(0x95) + "\\"),
                    "sj_%s(s)" % self.ident(), "char *s; /* %s */" % (self.sjis() * 3),
                    "{", "\tputs(\"%s\\\");" % (chr(0x83) + chr(0x5C)), "}"]
        if k == 7:
            return ["f(a, b", "int a;", "{", "\tif (a) {", "\t\tg((a);", "}"]
        if k == 8:
            return ["} }", ") )", "x(y)", "int y;", "{{", "}"]
        return ["#endif", "#else", "g(q)", "char q;", "{", "}", "#elif BAR"]


def mutate(rnd, data):
    """Byte damage on a whole hostile file (a str of code points 0-255)."""
    chars = list(data)
    for _ in range(rnd.randint(0, 3)):
        k = rnd.randrange(7)
        if not chars:
            break
        pos = rnd.randrange(len(chars) + 1)
        if k == 0:
            chars.insert(pos, "\0")
        elif k == 1:
            chars.insert(pos, rnd.choice(["{", "}", "(", ")", "\"", "'", "/*", "*/",
                                          "\\", "//", ";", ","]))
        elif k == 2 and pos < len(chars):
            del chars[pos]
        elif k == 3:
            chars.insert(pos, rnd.choice(["\x1a", "\f", "\v", "\r", "\t\t", "\x7f",
                                          chr(rnd.randint(0x80, 0xFF))]))
        elif k == 4:
            lead = rnd.choice([rnd.randint(0x81, 0x9F), rnd.randint(0xE0, 0xFC)])
            chars.insert(pos, chr(lead) + rnd.choice(["\\", chr(rnd.randint(0x40, 0xFC))]))
        elif k == 5:
            # A lead byte alone at the end of a line.
            nl = data.find("\n", pos)
            if nl >= 0:
                chars.insert(min(nl, len(chars)), chr(0x82))
        else:
            chars.insert(pos, "\0" * rnd.randint(1, 4))
    text = "".join(chars)
    k = rnd.randrange(6)
    if k == 0:
        text = text.replace("\n", "\r\n")
    elif k == 1:
        lines = text.split("\n")
        text = "\n".join(l + "\r" if rnd.random() < 0.3 else l for l in lines)
    if rnd.random() < 0.25 and text:
        # End in the middle of something: a comment, string or list.
        cut = rnd.randrange(len(text))
        text = text[:cut] + rnd.choice(["", "/* open", "\"open", "'", "f(a,", "g(a)\nint a;",
                                        "{", "#define X \\", "// end\\"])
    elif rnd.random() < 0.3:
        text = text.rstrip("\n")
    return text


def bench_file(rnd):
    """Large realistic old-style code from the benchmark generator."""
    if not os.path.exists(BENCH_GEN):
        return None
    # The benchmark's folder holds the generator as a plain module.
    sys.path.insert(0, os.path.dirname(BENCH_GEN))
    try:
        mod = importlib.import_module("gen_input")
    finally:
        sys.path.pop(0)
    units = mod.Pool(random.Random(rnd.randrange(1 << 30))).build(rnd.randint(150, 400))
    out = [mod.FILE_HEAD.encode("ascii")]
    for rnd_no in range(2):
        suffix = b"_%d" % rnd_no
        out.extend(u.replace(mod.MARK.encode("ascii"), suffix) for u in units)
    return b"".join(out)


def one_file(seed, index):
    rnd = random.Random("zade-differential:%d:%d" % (seed, index))
    if index % 500 == 250:
        data = bench_file(rnd)
        if data is not None:
            return data, ".c"
    roll = rnd.random()
    if roll < 0.02:
        return rnd.choice([b"", b"\n", b"\r\n", b"f(a)", b"\0", b"/*", b"{\n"]), ".c"
    clean = roll < 0.35
    hostile = not clean and roll > 0.75
    g = Gen(rnd, hostile)
    header = rnd.random() < 0.1
    units = []
    if header:
        units.append(["#ifndef G_H", "#define G_H"])
        for _ in range(rnd.randint(2, 15)):
            units.append(g.prototype() if rnd.random() < 0.7 else g.directive_block())
        units.append(["#endif"])
    else:
        count = rnd.randint(1, 5) if clean else rnd.randint(3, 25)
        for _ in range(count):
            if hostile and rnd.random() < 0.2:
                units.append(g.hostile_unit())
            else:
                units.append(g.unit())
    text = "\n".join("\n".join(u) for u in units) + "\n"
    if hostile:
        text = mutate(rnd, text)
    elif not clean and rnd.random() < 0.1:
        text = text.replace("\n", "\r\n")
    return text.encode("latin-1"), ".h" if header else ".c"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("outdir")
    ap.add_argument("count", type=int)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    if args.count < 0:
        ap.error("COUNT must not be negative")
    os.makedirs(args.outdir, exist_ok=True)
    width = max(4, len(str(args.count - 1)))
    for i in range(args.count):
        data, ext = one_file(args.seed, i)
        with open(os.path.join(args.outdir, "g%0*d%s" % (width, i, ext)), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    sys.exit(main())
