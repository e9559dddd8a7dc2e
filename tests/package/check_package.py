#!/usr/bin/env python3
"""Builds the .deb from a configured build tree, checks it with lintian, installs it into a
fresh dpkg root, checks the installed program's hardening, validates the installed desktop
entry and metainfo, checks the icons against the window icon's pixels, runs the installed
program through an end-to-end scenario, and removes the package again, leaving nothing
behind."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
IDENTIFIER = "com.orsolane.talvesco"


def run(*command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        sys.exit(f"FAILED: {' '.join(command)}\n{result.stdout}\n{result.stderr}")
    return result


def dpkg(root, *arguments):
    # A root of our own: its database knows no other package, so the dependencies (checked by
    # lintian and dpkg-shlibdeps instead) are not looked for there.
    return run("dpkg", f"--root={root}", "--force-not-root", "--force-depends",
               "--log=/dev/null", *arguments)


def fresh_root(root):
    for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"):
        os.makedirs(os.path.join(root, folder))
    for name in ("status", "available"):
        open(os.path.join(root, "var/lib/dpkg", name), "w").close()


def build_package(build_dir, out):
    run("cpack", "-G", "DEB", "-B", out, cwd=build_dir)
    packages = glob.glob(os.path.join(out, "*.deb"))
    if len(packages) != 1:
        sys.exit(f"FAILED: expected one .deb in {out}, found {packages}")
    return packages[0]


def check_lintian(package):
    # Errors and warnings, and the hardening tags, which are only shown as information.
    report = run("lintian", "--pedantic", "--display-info", package).stdout.splitlines()
    findings = [line for line in report
                if line[:2] in ("E:", "W:") or " hardening-" in line]
    if findings:
        sys.exit("FAILED: lintian:\n" + "\n".join(findings))


def check_hardening(program):
    """The installed program has what Debian's hardening flags give: position-independent,
    full RELRO (read-only after relocation, all bound at start), a stack protector and
    fortified libc calls."""
    elf = run("readelf", "--dynamic", "--program-headers", "--wide", program).stdout
    flags = set()
    for tag in ("FLAGS", "FLAGS_1"):
        found = re.search(rf"\({tag}\)\s+(?:Flags:)?([A-Z_ ]+)$", elf, re.MULTILINE)
        flags |= set(found.group(1).split()) if found else set()
    # "   5: 0000000000000000  0 FUNC  GLOBAL DEFAULT  UND __snprintf_chk@GLIBC_2.3.4 (5)"
    symbols = {fields[7].split("@")[0] for fields in
               (line.split() for line in
                run("readelf", "--dyn-syms", "--wide", program).stdout.splitlines())
               if len(fields) >= 8 and fields[0].endswith(":")}
    missing = [what for what, present in (
        ("PIE", "PIE" in flags),
        ("RELRO", re.search(r"^\s*GNU_RELRO\s", elf, re.MULTILINE) is not None),
        ("bind-now", "BIND_NOW" in flags or "NOW" in flags),
        ("stack protector", "__stack_chk_fail" in symbols),
        ("fortified calls", any(re.fullmatch(r"__\w+_chk", name) for name in symbols)),
    ) if not present]
    if missing:
        sys.exit(f"FAILED: {program} lacks hardening: {', '.join(missing)}")


def check_icons(root, icon_pixels):
    raw = os.path.join(os.path.dirname(root), "window-icon.rgba")
    size = int(run(icon_pixels, raw).stdout.strip())
    with open(raw, "rb") as f:
        window_icon = f.read()
    hicolor = os.path.join(root, "usr/share/icons/hicolor")
    for side in (16, 32, 64, 128, 256):
        png = os.path.join(hicolor, f"{side}x{side}/apps/{IDENTIFIER}.png")
        if not os.path.isfile(png):
            sys.exit(f"FAILED: no {side}x{side} icon")
        shape = run("identify", "-format", "%w %h", png).stdout.split()
        if shape != [str(side), str(side)]:
            sys.exit(f"FAILED: {png} is {shape}")
    same_size = os.path.join(hicolor, f"{size}x{size}/apps/{IDENTIFIER}.png")
    drawn = subprocess.run(["convert", same_size, "-depth", "8", "rgba:-"],
                           capture_output=True, check=True).stdout
    if drawn != window_icon:
        sys.exit("FAILED: the installed icon differs from the window icon's pixels")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--icon-pixels", required=True)
    parser.add_argument("--send-close", required=True)
    parser.add_argument("--drag-source", required=True)
    parser.add_argument("--development-build", default="ON")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="talvesco-package-")
    try:
        package = build_package(args.build_dir, os.path.join(work, "out"))
        check_lintian(package)
        root = os.path.join(work, "root")
        fresh_root(root)
        dpkg(root, "--install", package)
        run("desktop-file-validate",
            os.path.join(root, f"usr/share/applications/{IDENTIFIER}.desktop"))
        run("appstreamcli", "validate", "--no-net",
            os.path.join(root, f"usr/share/metainfo/{IDENTIFIER}.metainfo.xml"))
        check_icons(root, args.icon_pixels)
        check_hardening(os.path.join(root, "usr/bin/talvesco"))
        scenario = subprocess.run(
            [sys.executable, os.path.join(HERE, "..", "e2e", "run_scenario.py"),
             os.path.join(HERE, "installed_program.py"),
             "--program", os.path.join(root, "usr/bin/talvesco"),
             "--send-close", args.send_close, "--drag-source", args.drag_source,
             "--development-build", args.development_build])
        if scenario.returncode != 0:
            sys.exit("FAILED: the installed program's scenario")
        dpkg(root, "--remove", "talvesco")
        left = [os.path.relpath(os.path.join(folder, name), root)
                for folder, _, names in os.walk(os.path.join(root, "usr")) for name in names]
        if left:
            sys.exit(f"FAILED: files left after removal: {left}")
        print(f"PASSED: {os.path.basename(package)} built, linted, installed, run and removed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
