#!/usr/bin/env python3
"""Rewrites the packaging marker of a program: `mark_package.py <program> DEB` turns the one
"__SHELL_BUNDLE_TYPE_VAR_UNK" in it into "__SHELL_BUNDLE_TYPE_VAR_DEB"."""

import sys

UNMARKED = b"__SHELL_BUNDLE_TYPE_VAR_UNK"
KINDS = {"DEB", "RPM", "APP", "MSI", "NSS"}


def main():
    program, kind = sys.argv[1], sys.argv[2]
    if kind not in KINDS:
        sys.exit(f"unknown packaging kind {kind}")
    with open(program, "rb") as f:
        data = f.read()
    if data.count(UNMARKED) != 1:
        sys.exit(f"{program}: expected one unmarked packaging marker, found {data.count(UNMARKED)}")
    with open(program, "r+b") as f:
        f.seek(data.index(UNMARKED))
        f.write(UNMARKED[:-3] + kind.encode())


if __name__ == "__main__":
    main()
