"""A record of the units a check found green, each under a key of all it
compiled from: the compiler (its version text), the language and flags of
the unit, the unit's own text and the content of every file its includes
can reach. A unit whose key is in the record compiled green with exactly
those inputs before and would again, so a check may take its verdict from
the record instead of compiling it; a change to any file the unit reaches,
to its flags or to the compiler gives it a new key, and it compiles.

The include scan over-approximates: every `#include` line counts, under
whatever condition it stands, and a name counts in every folder of the
search path where a file of that name exists (the compiler takes the first;
the key holds them all). A unit that reaches a file of the tree with an
include the scan cannot read (a macro) gets no key and always compiles; in
the system's own headers (Boost's preprocessor library names its files so)
such an include only names another of them, which the compiler's version
text and the files named plainly stand for.

Paths below the source tree are hashed relative to it, so that the record
holds in every clone of the tree; the files themselves by content."""

import hashlib
import os
import re
import subprocess

_INCLUDE = re.compile(rb'^[ \t]*#[ \t]*include(?:_next)?[ \t]*([<"])([^>"]+)[>"]', re.M)
_MACRO_INCLUDE = re.compile(rb'^[ \t]*#[ \t]*include(?:_next)?[ \t]+[A-Za-z_]', re.M)


def compiler_facts(compiler, lang):
    """The compiler's version text and its own include folders for LANG, in
    their search order."""
    version = subprocess.run([compiler, "--version"], capture_output=True, text=True).stdout
    probe = subprocess.run([compiler, "-E", "-v", "-x", "c" if lang == "C" else "c++", os.devnull,
                            "-o", os.devnull], capture_output=True, text=True).stderr
    folders, inside = [], False
    for line in probe.split("\n"):
        if line.startswith("#include <...> search starts here"):
            inside = True
        elif line.startswith("End of search list"):
            break
        elif inside and line.startswith(" "):
            folders.append(os.path.normpath(line.strip()))
    return version, folders


class Keys:
    """Keys of units of one source tree."""

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self._content = {}
        self._includes = {}
        self._lines = {}
        self._found = {}
        self._names = {}

    def _name(self, path):
        found = self._names.get(path)
        if found is None:
            rel = os.path.relpath(path, self.root)
            found = rel if not rel.startswith("..") else path
            self._names[path] = found
        return found

    def _candidate(self, folder, name):
        """FOLDER/NAME normalised when it is a file, else None. Units of
        many libraries reach the same files through the same folders: each
        is looked for on the disk once."""
        key = (folder, name)
        if key in self._found:
            return self._found[key]
        candidate = os.path.normpath(os.path.join(folder, name))
        found = candidate if os.path.isfile(candidate) else None
        self._found[key] = found
        return found

    def _include_lines(self, path):
        """The (kind, name) of each include line of PATH, and whether one
        names its file through a macro."""
        found = self._lines.get(path)
        if found is None:
            data = self._digest(path)[1]
            found = (bool(_MACRO_INCLUDE.search(data)),
                     [(kind, name.decode("utf-8", "replace")) for kind, name in _INCLUDE.findall(data)])
            self._lines[path] = found
        return found

    def _digest(self, path):
        found = self._content.get(path)
        if found is None:
            with open(path, "rb") as source:
                data = source.read()
            found = (hashlib.sha256(data).hexdigest(), data)
            self._content[path] = found
        return found

    def _reached(self, path, quote_dirs, angle_dirs):
        """The files the include lines of PATH may name, or None when one
        names its file through a macro."""
        key = (path, quote_dirs, angle_dirs)
        found = self._includes.get(key)
        if found is not None or key in self._includes:
            return found
        macro, lines = self._include_lines(path)
        if macro and not self._name(path).startswith("/"):
            self._includes[key] = None
            return None
        here = os.path.dirname(path)
        files = []
        for kind, name in lines:
            dirs = ((here,) + quote_dirs + angle_dirs) if kind == b'"' else angle_dirs
            for folder in dirs:
                candidate = self._candidate(folder, name)
                if candidate is not None:
                    files.append(candidate)
        self._includes[key] = files
        return files

    def key(self, unit_name, unit_text, lang, flags, compiler, version, implicit):
        """The key of a unit, or None when its includes cannot be read."""
        quote, angle = [], []
        take = None
        for flag in flags:
            if take is not None:
                take.append(os.path.normpath(os.path.join(self.root, flag)))
                take = None
            elif flag in ("-iquote", "-I", "-isystem"):
                take = quote if flag == "-iquote" else angle
            elif flag.startswith("-iquote"):
                quote.append(os.path.normpath(os.path.join(self.root, flag[7:])))
            elif flag.startswith("-isystem"):
                angle.append(os.path.normpath(os.path.join(self.root, flag[8:])))
            elif flag.startswith("-I"):
                angle.append(os.path.normpath(os.path.join(self.root, flag[2:])))
        quote_dirs = tuple(quote)
        angle_dirs = tuple(angle + [d for d in implicit if d not in angle])
        digest = hashlib.sha256()
        for part in (version, lang, unit_name, unit_text):
            digest.update(part.encode("utf-8") + b"\0")
        for flag in flags:
            # Folders below the tree (and a definition naming the tree)
            # count by their place in it.
            digest.update(flag.replace(self.root, "<root>").encode("utf-8") + b"\0")
        seen = set()
        pending = []
        for kind, name in _INCLUDE.findall(unit_text.encode("utf-8")):
            dirs = (quote_dirs + angle_dirs) if kind == b'"' else angle_dirs
            for folder in (self.root,) + dirs if kind == b'"' else dirs:
                candidate = os.path.normpath(os.path.join(folder, name.decode("utf-8", "replace")))
                if os.path.isfile(candidate):
                    pending.append(candidate)
        while pending:
            path = pending.pop()
            if path in seen:
                continue
            seen.add(path)
            reached = self._reached(path, quote_dirs, angle_dirs)
            if reached is None:
                return None
            pending.extend(p for p in reached if p not in seen)
        for path in sorted(seen, key=self._name):
            digest.update(self._name(path).encode("utf-8") + b"\0" + self._digest(path)[0].encode() + b"\0")
        return digest.hexdigest()


def read_record(path):
    """The keys of a record file (missing: none)."""
    try:
        with open(path, encoding="utf-8") as record:
            return {line.split()[0] for line in record if line.strip() and not line.startswith("#")}
    except OSError:
        return set()


def write_record(path, named_keys, about):
    """Writes the record: a comment line, then one key and its unit a line,
    in the units' order."""
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path + ".new", "w", encoding="utf-8") as record:
        record.write("# %s\n" % about)
        for name, key in sorted(named_keys):
            record.write("%s %s\n" % (key, name))
    os.replace(path + ".new", path)
