#!/usr/bin/python3
"""Fails (exit 1) when IS-IS code outside the code-point rows writes a CLV,
sub-CLV or PDU code as a number: the rows (eISISClvCodePoints.cpp,
eISISSubClvCodePoints.cpp, eISISSubClvRows.cpp) give every code once, and
code takes it from a class's row (EISISClvRows::CodeOf<T>(), Find<T>(),
EISISPduRows::CodeOf<T>(), IsOneOf<T...>()).

    check_isis_code_points.py ROOT [FOLDER...]

FOLDER (default protoemu/isis) is searched below ROOT; tests/ folders and
the rows themselves are left out: a test's golden bytes are numbers. What
counts as a code written as a number:

- the code given to a look-up: FindClv(242), FindNextClv(6, it), HasClv(22, it);
- a number compared with a code: clv->GetType() == 135, GetPduType() != 17,
  and with a variable that holds one (type = pdu.GetPduType(); type >= 18;
  in the engine and the handler any variable called type);
- a case label of a switch on a code, or on such a variable;
- a named constant of a code: constexpr uint32_t kRestartClv = 211."""

import argparse
import os
import re
import sys

# The folders whose variables called type hold CLV and PDU codes.
NAMED_FOLDERS = ("protoemu/isis/engine/", "protoemu/isis/handler/")
ROWS = {"eISISClvCodePoints.cpp", "eISISSubClvCodePoints.cpp", "eISISSubClvRows.cpp"}
CODE = r"(?:GetType|GetPduType|PeekPduType|GetPduTypeByte)\s*\([^()]*\)"
COMPARE = r"(?:==|!=|<=|>=|<|>)"
LOOKUP = re.compile(r"\b(?:FindClv|FindNextClv|HasClv)\s*\(\s*(\d+)")
CODE_VS_NUMBER = re.compile(CODE + r"\s*" + COMPARE + r"\s*(\d+)\b")
NUMBER_VS_CODE = re.compile(r"\b(\d+)\s*(?:==|!=)\s*[\w.>-]*" + CODE)
HOLDER = re.compile(r"\b(\w+)\s*=\s*[^;=]*?" + CODE + r"\s*;")
# A variable or parameter of this name holds a code wherever it is.
NAMED = re.compile(r"(?<![.>\w])(type|clvType|pduType)\s*" + COMPARE + r"\s*(\d+)\b")
SWITCH = re.compile(r"\bswitch\s*\((.*)\)\s*\{")
NAMED_SUBJECT = re.compile(r"^(type|clvType|pduType)$")
CASE = re.compile(r"\bcase\s+(\d+)\s*:")
CONSTANT = re.compile(r"\bk(\w+?)(Clv|ClvType|ClvCode|SubClv|SubTlv|PduType)\s*=\s*(\d+)\b")
# Sizes and counts of CLVs are numbers of their own.
NOT_A_CODE = re.compile(r"Per|Limit|Room|Max|Length|Size|Total|Level|Bytes|Count")


def strip(line):
    """The line without its comment and its string literals."""
    line = re.sub(r'"(?:[^"\\]|\\.)*"', '""', line)
    return line.split("//", 1)[0]


def scan(path, shown, named):
    """The findings of one file: (line number, what); `named`: a variable
    called type holds a code (in the engine and the handler it does)."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as source:
        lines = [strip(line) for line in source]
    holders = {}  # variable -> line of its assignment
    switch_depth = []  # brace depth of each open switch on a code
    depth = 0
    for number, line in enumerate(lines, 1):
        if re.match(r"^[}\w]", line):
            holders = {k: v for k, v in holders.items() if depth > 0}
        for match in LOOKUP.finditer(line):
            found.append((number, "looks up code %s by its number" % match.group(1)))
        for match in CODE_VS_NUMBER.finditer(line):
            found.append((number, "compares a code with %s" % match.group(1)))
        for match in NUMBER_VS_CODE.finditer(line):
            found.append((number, "compares %s with a code" % match.group(1)))
        for match in HOLDER.finditer(line):
            holders[match.group(1)] = number
        for name in holders:
            held = re.compile(r"\b" + re.escape(name) + r"\s*" + COMPARE + r"\s*(\d+)\b")
            for match in held.finditer(line):
                if holders[name] != number:
                    found.append((number, "compares %s, a code, with %s" % (name, match.group(1))))
        for match in NAMED.finditer(line) if named else ():
            if match.group(1) not in holders:
                found.append((number, "compares %s, a code, with %s" % (match.group(1), match.group(2))))
        for match in CONSTANT.finditer(line):
            if not NOT_A_CODE.search(match.group(1)):
                found.append((number, "names code %s as a constant of its own" % match.group(3)))
        switch = SWITCH.search(line)
        if switch:
            subject = switch.group(1)
            if (re.search(CODE, subject) or subject.strip() in holders
                    or (named and NAMED_SUBJECT.match(subject.strip()))):
                switch_depth.append(depth)
        if switch_depth:
            for match in CASE.finditer(line):
                found.append((number, "switches on code %s by its number" % match.group(1)))
        depth += line.count("{") - line.count("}")
        while switch_depth and depth <= switch_depth[-1]:
            switch_depth.pop()
    return [(shown, number, what) for number, what in found]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("root")
    parser.add_argument("folders", nargs="*", default=["protoemu/isis"])
    args = parser.parse_args()
    findings = []
    scanned = 0
    for folder in args.folders:
        for top, dirs, files in os.walk(os.path.join(args.root, folder)):
            dirs[:] = sorted(d for d in dirs if d != "tests")
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")) or name in ROWS:
                    continue
                path = os.path.join(top, name)
                scanned += 1
                shown = os.path.relpath(path, args.root)
                findings += scan(path, shown, shown.startswith(NAMED_FOLDERS))
    for shown, number, what in findings:
        print("%s:%d: %s" % (shown, number, what))
    print("%d files, %d codes written as numbers" % (scanned, len(findings)))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
