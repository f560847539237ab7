#!/usr/bin/python3
"""Fails (exit 1) when the compiler cache, with the settings the build gives
it, keeps the object of a unit whose header changed while the compiler ran
and hands that object out again for the header's new text.

    check_ccache_edits.py CCACHE SLOPPINESS

A header saved while a unit that includes it compiles (an editor, a checkout
or a merge beside a running build) leaves the compiler's object of the old
text. In its depend mode ccache hashes the headers the dependency file names
once the compiler is done, so it would file that object under the new text;
it declines only while its sloppiness leaves it to look at the headers'
change times. The unit here is compiled through a compiler that saves its
header anew as it finishes, then once more: the second object must be that
of the new text. Without ccache it says so and exits 77, which the tests
take as skipped."""

import os
import shutil
import subprocess
import sys
import tempfile

# The exit status CTest reads as a skipped test (SKIP_RETURN_CODE).
SKIPPED = 77

COMPILER = """#!/bin/sh
{cc} "$@"; rc=$?
if [ -e "{work}/edit-now" ]; then
    echo '#define WORD "second"' > "{work}/word.h"
    rm -f "{work}/edit-now"
fi
exit $rc
"""


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    ccache = sys.argv[1]
    # The build's launcher gives ccache the first; the Makefile exports the
    # second for the checks that call ccache themselves.
    settings = [sys.argv[2]]
    if os.environ.get("CCACHE_SLOPPINESS", sys.argv[2]) != sys.argv[2]:
        settings.append(os.environ["CCACHE_SLOPPINESS"])
    cc = shutil.which("cc") or shutil.which("gcc")
    if not os.access(ccache, os.X_OK) or cc is None:
        print("no ccache or no C compiler: nothing to check")
        return SKIPPED
    failed = [s for s in settings if not compiles_anew(ccache, cc, s)]
    return 1 if failed else 0


def compiles_anew(ccache, cc, sloppiness):
    with tempfile.TemporaryDirectory() as work:
        compiler = os.path.join(work, "cc-that-edits")
        with open(compiler, "w") as out:
            out.write(COMPILER.format(cc=cc, work=work))
        os.chmod(compiler, 0o755)
        with open(os.path.join(work, "word.h"), "w") as out:
            out.write('#define WORD "first"\n')
        with open(os.path.join(work, "unit.c"), "w") as out:
            out.write('#include "word.h"\nconst char *word = WORD;\n')
        open(os.path.join(work, "edit-now"), "w").close()
        env = dict(os.environ, CCACHE_DIR=os.path.join(work, "cache"), CCACHE_DEPEND="1",
                   CCACHE_SLOPPINESS=sloppiness)
        env.pop("CCACHE_DISABLE", None)
        env.pop("CCACHE_RECACHE", None)
        obj = os.path.join(work, "unit.o")
        for _ in range(2):
            subprocess.run([ccache, compiler, "-MD", "-MF", os.path.join(work, "unit.d"), "-c",
                            os.path.join(work, "unit.c"), "-o", obj], cwd=work, env=env, check=True)
        with open(obj, "rb") as f:
            text = f.read()
    if b"second" in text:
        print("with sloppiness %s a unit compiled again after its header changed is compiled anew" % sloppiness)
        return True
    print("with sloppiness %s ccache handed out the object of the header's old text "
          "for its new one" % sloppiness)
    return False


if __name__ == "__main__":
    sys.exit(main())
