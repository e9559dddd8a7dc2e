#!/usr/bin/env python3
"""The client library declares exactly the commands the shell serves to the main window's
page: the identifiers of talvesco.d.ts (interface Commands) and of talvesco.js (its commands
table) against what `talvesco-access --json` prints from the compiled tables."""

import json
import os
import re
import subprocess
import sys

KEY = re.compile(r"^\s*'(plugin:[^']*)'\s*:", re.MULTILINE)


def keys_in_block(path, opening):
    """The quoted identifiers that begin lines of the block that starts with `opening` and
    ends at the first line that is only a closing brace (with an optional ')')."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.find(opening)
    if start < 0:
        sys.exit(f"{path}: no {opening!r}")
    end = re.compile(r"^\}\)?\s*$", re.MULTILINE).search(text, start)
    block = text[start:end.start() if end else len(text)]
    found = KEY.findall(block)
    repeated = sorted({k for k in found if found.count(k) > 1})
    if repeated:
        sys.exit(f"{path}: declared more than once: {repeated}")
    return set(found)


def compare(name, declared, served):
    problems = []
    for identifier in sorted(served - declared):
        problems.append(f"{name}: missing {identifier} (the shell serves it)")
    for identifier in sorted(declared - served):
        problems.append(f"{name}: declares {identifier} (the shell does not serve it to the page)")
    return problems


def main():
    access_tool, client = sys.argv[1], sys.argv[2]
    out = subprocess.run([access_tool, "--json"], capture_output=True, text=True, check=True)
    served = set(json.loads(out.stdout))
    if not served:
        sys.exit("talvesco-access --json printed no command")
    problems = compare("talvesco.d.ts",
                       keys_in_block(os.path.join(client, "talvesco.d.ts"),
                                     "export interface Commands {"), served)
    problems += compare("talvesco.js",
                        keys_in_block(os.path.join(client, "talvesco.js"),
                                      "export const commands = Object.freeze({"), served)
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(served)} commands, the same in talvesco.d.ts and talvesco.js")


if __name__ == "__main__":
    main()
