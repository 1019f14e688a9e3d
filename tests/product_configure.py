#!/usr/bin/env python3
"""A product build compiles no test, tool or benchmark source.

  product_configure.py CMAKE GENERATOR SOURCE_DIR BUILD_DIR

Configures SOURCE_DIR into a fresh BUILD_DIR as a product build
(-DLUMVANE_TESTS=OFF, nothing else asked) and reads the compilation database
that the configure step writes: nothing under tools/, tests/ or bench/ may be
compiled, since those need POSIX and Linux tools and the product is built for
Windows and macOS too. The program's own main.cpp must be there, or the check
proves nothing.
"""

import json
import os
import shutil
import subprocess
import sys


def main(cmake, generator, source, build):
    if os.path.exists(build):
        shutil.rmtree(build)
    result = subprocess.run(
        [cmake, "-S", source, "-B", build, "-G", generator, "-DLUMVANE_TESTS=OFF"],
        capture_output=True,
        text=True,
    )
    if result.returncode != 0:
        print(result.stdout, result.stderr, sep="\n")
        print(f"FAIL: the product configure failed ({result.returncode})")
        return 1
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    root = os.path.realpath(source)
    compiled = set()
    for entry in commands:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if os.path.commonpath([root, path]) == root:
            compiled.add(os.path.relpath(path, root))

    failures = []
    if "app/main.cpp" not in compiled:
        failures.append(f"the program's app/main.cpp is not compiled: {sorted(compiled)}")
    for path in sorted(compiled):
        if path.split(os.sep)[0] in ("tools", "tests", "bench"):
            failures.append(f"a product build compiles {path}")
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print(f"PASS: the product build compiles {len(compiled)} sources, none of tools/, tests/ or bench/")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
