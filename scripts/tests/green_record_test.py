#!/usr/bin/python3
"""The record of green checks: a unit's key changes with any file its
includes reach, with its flags and with the compiler, and only then; and
the header check compiles only the headers whose key the record lacks."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import green_record  # noqa: E402


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


class Keys(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        write(os.path.join(self.root, "inc/a.h"), '#pragma once\n#include "b.h"\n#include <vector>\n')
        write(os.path.join(self.root, "inc/b.h"), "#pragma once\n#if 0\n#include <c.h>\n#endif\nint b();\n")
        write(os.path.join(self.root, "other/c.h"), "int c();\n")
        write(os.path.join(self.root, "inc/d.h"), "#pragma once\nint d();\n")
        self.flags = ["-I" + os.path.join(self.root, "inc"), "-I" + os.path.join(self.root, "other")]

    def tearDown(self):
        shutil.rmtree(self.root)

    def key(self, header, flags=None, version="g++ 12", lang="CXX"):
        keys = green_record.Keys(self.root)
        return keys.key(header, '#include "%s"\n' % header, lang, flags or self.flags, "", version, [])

    def test_a_change_anywhere_the_includes_reach_changes_the_key_and_nothing_else_does(self):
        a, d = self.key("inc/a.h"), self.key("inc/d.h")
        self.assertEqual(a, self.key("inc/a.h"))
        # c.h stands under "#if 0": the scan counts it all the same.
        write(os.path.join(self.root, "other/c.h"), "int c(int);\n")
        self.assertNotEqual(a, self.key("inc/a.h"))
        self.assertEqual(d, self.key("inc/d.h"))

    def test_the_flags_the_language_and_the_compiler_are_part_of_the_key(self):
        a = self.key("inc/a.h")
        self.assertNotEqual(a, self.key("inc/a.h", flags=self.flags + ["-DX=1"]))
        self.assertNotEqual(a, self.key("inc/a.h", version="g++ 13"))
        self.assertNotEqual(a, self.key("inc/a.h", lang="C"))

    def test_the_same_tree_in_another_folder_has_the_same_keys(self):
        a = self.key("inc/a.h")
        moved = self.root + "-moved"
        shutil.copytree(self.root, moved)
        try:
            keys = green_record.Keys(moved)
            flags = [f.replace(self.root, moved) for f in self.flags]
            self.assertEqual(a, keys.key("inc/a.h", '#include "inc/a.h"\n', "CXX", flags, "", "g++ 12", []))
        finally:
            shutil.rmtree(moved)

    def test_an_include_through_a_macro_has_no_key(self):
        write(os.path.join(self.root, "inc/d.h"), "#pragma once\n#define H \"b.h\"\n#include H\n")
        self.assertIsNone(self.key("inc/d.h"))


class HeaderCheck(unittest.TestCase):
    """End to end over a fixture of two headers that compile on their own."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        write(os.path.join(self.root, "include/one.h"), "#pragma once\n#include <string>\nstd::string one();\n")
        write(os.path.join(self.root, "include/two.h"), "#pragma once\nint two();\n")
        write(os.path.join(self.root, "lists/fixture.txt"),
              "CXX\n-I%s\n\ninclude/one.h\ninclude/two.h\n" % os.path.join(self.root, "include"))

    def tearDown(self):
        shutil.rmtree(self.root)

    def check(self, *extra):
        command = [sys.executable, os.path.join(os.path.dirname(HERE), "check_headers_stand_alone.py"),
                   os.path.join(self.root, "lists"), self.root, os.path.join(self.root, "work")] + list(extra)
        done = subprocess.run(command, capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_a_recorded_green_header_is_not_compiled_again_until_it_changes(self):
        record = os.path.join(self.root, "green/headers.txt")
        status, out = self.check("--write-record", record)
        self.assertEqual(0, status, out)
        self.assertIn("2 public headers, 0 do not compile on their own (2 compiled", out)
        status, out = self.check("--record", record)
        self.assertEqual(0, status, out)
        self.assertIn("(0 compiled", out)
        # A header that no longer compiles on its own is compiled, and fails.
        write(os.path.join(self.root, "include/two.h"), "#pragma once\nstd::string two();\n")
        status, out = self.check("--record", record, "--write-record", record + ".after")
        self.assertEqual(1, status, out)
        self.assertIn("include/two.h (of fixture) does not compile on its own", out)
        self.assertIn("2 public headers, 1 do not compile on their own (1 compiled", out)
        self.assertFalse(os.path.exists(record + ".after"), "a failed run writes no record")


if __name__ == "__main__":
    unittest.main(verbosity=2)
