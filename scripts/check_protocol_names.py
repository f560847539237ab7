#!/usr/bin/python3
"""Fails (exit 1) when the shared code names a protocol, and says where.

    check_protocol_names.py ROOT FOLDERS ALLOWED (--registry PROGRAM | --names FILE)

The shared code is protoemu/ehal, protoemu/api, protoemu/ovllm,
protoemu/protocols outside its registration and stand-in files, etools,
platform and sim/host outside its per-protocol files; tests and test
support are not shared code. There it finds:

- a registered protocol name as a string literal ("OSPF");
- a class of a protocol folder: one a public header (an include folder) of
  the folder defines at namespace scope, named as the folder's code names
  it (NS::Class for a class in a namespace), unless the file defines a
  class of that name itself;
- a per-protocol type constant: kType<NAME>, k<NAME>Type or
  kStatGroup<NAME>, for a registered NAME in any case;
- a protocol's named constructor of the protocol names
  (EProtocolName::OSPF()): one that eProtocolName.h declares whose name is
  a registered one, case and punctuation aside (MPLS_TP for "MPLS-TP").

The registered names come from the registry itself: PROGRAM prints them,
one a line (or FILE holds them). FOLDERS lists the protocol folders, one a
line, relative to ROOT: those whose CMakeLists declares them a protocol. In
sim/host a file of a protocol is named eHost<FOLDER>..., eHostStandIn...
for the stand-ins' protocols, and eHostProtocols... is their list.

ALLOWED lists the framework's own name tables that belong in shared code,
one line each, tab-separated: the file (relative to ROOT), the names it may use ("*" for
every name the check finds there, else a comma-separated list), the Part
that gives the table, and the reason. A line without a Part fails the
check."""

import os
import re
import subprocess
import sys

SHARED = ["protoemu/ehal", "protoemu/api", "protoemu/ovllm", "protoemu/protocols", "etools", "platform", "sim/host"]
CODE = re.compile(r"\.(c|cc|cpp|h|hpp)$")
# The registration list and the stand-ins' table of protoemu/protocols.
PROTOCOLS_OWN = re.compile(r"^protoemu/protocols/(include/)?(eProtocols\.|eProtocolRoots\.h|eStandIn|tools/)")
CLASS = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]")
NAMESPACE = re.compile(r"^namespace\s+([\w:]+)\s*\{(.*)$")
PART = re.compile(r"^\d+\.\d+$")
# The protocol names' value type, whose named constructors name protocols.
NAMES_HEADER = "protoemu/ehal/archive/include/eProtocolName.h"
NAMED = re.compile(r"^\s*static\s+const\s+EProtocolName\s*&\s*(\w+)\s*\(\s*\)\s*;")


def registered_names(argv):
    if "--registry" in argv:
        program = argv[argv.index("--registry") + 1]
        out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    else:
        with open(argv[argv.index("--names") + 1], encoding="utf-8") as names:
            out = names.read()
    return [n for n in (line.strip() for line in out.splitlines()) if n]


def read_folders(path):
    with open(path, encoding="utf-8") as folders:
        return [f.strip().rstrip("/") for f in folders if f.strip()]


def read_allowed(path):
    """(file -> set of names or None for all), and the lines without a Part."""
    allowed, faults = {}, []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            text = line.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            columns = text.split("\t")
            if len(columns) < 4 or not PART.match(columns[2].strip()) or not columns[3].strip():
                faults.append("%s:%d: names no Part and reason: %s" % (path, number, text))
                continue
            names = columns[1].strip()
            known = allowed.setdefault(columns[0].strip(), set())
            if names == "*":
                allowed[columns[0].strip()] = None
            elif known is not None:
                known.update(n.strip() for n in names.split(",") if n.strip())
    return allowed, faults


def folder_classes(root, folders):
    """Names to look for: NS::Class for a class in a namespace, Class for
    one at global scope."""
    found = set()
    for folder in folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            rel = os.path.relpath(top, root)
            if "/tests" in "/" + rel or "/fuzz" in "/" + rel or "include" not in rel.split(os.sep):
                continue
            for name in files:
                if name.endswith(".h"):
                    found |= header_classes(os.path.join(top, name))
    return found


def header_classes(path):
    found, spaces = set(), []
    with open(path, encoding="utf-8", errors="replace") as text:
        for line in text:
            m = NAMESPACE.match(line)
            if m:
                if "}" in m.group(2):
                    for inner in re.finditer(r"(?:class|struct)\s+(\w+)\s*[:{]", m.group(2)):
                        found.add(m.group(1).split("::")[-1] + "::" + inner.group(1))
                else:
                    spaces.append(m.group(1).split("::")[-1])
                continue
            if re.match(r"^\}\s*(//.*)?$", line) and spaces:
                spaces.pop()
                continue
            m = CLASS.match(line)
            if m:
                found.add("::".join(spaces[-1:] + [m.group(1)]))
    return found


def named_constructors(root, names):
    """The named constructors of eProtocolName.h that name a registered
    protocol, or None when the header is not there."""
    path = os.path.join(root, NAMES_HEADER)
    if not os.path.isfile(path):
        return None
    plain = {re.sub(r"[^0-9A-Za-z]", "", n).upper() for n in names}
    with open(path, encoding="utf-8", errors="replace") as text:
        declared = [m.group(1) for m in map(NAMED.match, text) if m]
    return sorted(c for c in declared if re.sub(r"[^0-9A-Za-z]", "", c).upper() in plain)


NAME = re.compile(r"(?<![\w:])(\w+(?:::\w+)*)")


def class_names(code, plain, qualified):
    """The classes of the sets the line names: a plain class by itself or
    as the first part of a qualified name, a class of a namespace as its
    NS::Class pair."""
    found = set()
    for m in NAME.finditer(code):
        parts = m.group(1).split("::")
        if parts[0] in plain:
            found.add(parts[0])
        for pair in zip(parts, parts[1:]):
            if "::".join(pair) in qualified:
                found.add("::".join(pair))
    return found


def own_classes(lines):
    return {m.group(1) for line in lines
            for m in [re.match(r"^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]", line)] if m}


def without_comment(line):
    """The line up to a // that is not inside a string or character literal."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def is_shared(rel, folders):
    if not any(rel == s or rel.startswith(s + "/") for s in SHARED):
        return False
    parts = rel.split("/")
    if "tests" in parts or "testsupport" in parts or "fuzz" in parts:
        return False
    if PROTOCOLS_OWN.match(rel):
        return False
    if rel.startswith("sim/host/"):
        base = parts[-1]
        own = [os.path.basename(f) for f in folders] + ["StandIn", "Protocols"]
        if any(base.lower().startswith(("eHost" + f).lower()) for f in own):
            return False
    return True


def main():
    argv = sys.argv
    if len(argv) != 6 or argv[4] not in ("--registry", "--names"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    root, folders = argv[1], read_folders(argv[2])
    allowed, faults = read_allowed(argv[3])
    names = registered_names(argv)
    if not names:
        faults.append("the registry named no protocol")
    classes = folder_classes(root, folders)
    literal = re.compile(r'"(%s)"' % "|".join(re.escape(n) for n in sorted(names, key=len, reverse=True)))
    words = [re.escape(n) for n in names if re.fullmatch(r"\w+", n)]
    constant = re.compile(r"\bk(?:Type(%s)|(%s)Type|StatGroup(%s))\b" % (("|".join(words),) * 3), re.IGNORECASE)
    constructors = named_constructors(root, names)
    if constructors is None:
        faults.append("%s is not there: its named constructors go unchecked" % NAMES_HEADER)
        constructors = []
    named = re.compile(r"\bEProtocolName\s*::\s*(%s)\s*\(" % "|".join(constructors)) if constructors else None
    qualified = {c for c in classes if "::" in c}
    plain = {c for c in classes if "::" not in c}

    files = subprocess.run(["git", "-C", root, "ls-files"] + SHARED, check=True, capture_output=True,
                           text=True).stdout.split()
    for rel in files:
        if not CODE.search(rel) or not is_shared(rel, folders):
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as text:
            lines = text.read().splitlines()
        own = own_classes(lines)
        permitted = allowed.get(rel, set())
        for number, line in enumerate(lines, 1):
            code = without_comment(line)
            if not code.strip() or code.lstrip().startswith("#include"):
                continue
            hits = {"\"%s\"" % m.group(1) for m in literal.finditer(code)}
            hits |= {m.group(0) for m in constant.finditer(code)}
            if named:
                hits |= {"EProtocolName::%s()" % m.group(1) for m in named.finditer(code)}
            hits |= {c for c in class_names(code, plain, qualified) if c.split("::")[-1] not in own}
            if permitted is None:
                continue
            hits = {h for h in hits if h.strip('"') not in permitted}
            for hit in sorted(hits):
                faults.append("%s:%d: names %s" % (rel, number, hit))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("%d protocol names and %d classes of %d protocol folders stay in their folders"
          % (len(names), len(classes), len(folders)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
