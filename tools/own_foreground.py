#!/usr/bin/env python3
"""Runs a command as the terminal's foreground job of its own, the way an interactive shell
runs a job: Ctrl+C then reaches the command and not make, which would otherwise report the
interrupt as an error. An end by Ctrl+C counts as a normal end (status 0).

Usage: own_foreground.py command [argument ...]"""

import os
import signal
import subprocess
import sys


def terminal():
    try:
        return os.open("/dev/tty", os.O_RDWR)
    except OSError:
        return None


def default_signals():
    for number in (signal.SIGINT, signal.SIGTTOU):
        signal.signal(number, signal.SIG_DFL)


def main():
    command = sys.argv[1:]
    tty = terminal()
    owner = None
    if tty is not None:
        try:
            owner = os.tcgetpgrp(tty)
        except OSError:
            os.close(tty)
            tty = None
    if tty is None or owner != os.getpgrp():
        # No terminal, or not its foreground job: nothing to take over.
        code = subprocess.run(command).returncode
        return 0 if code in (-signal.SIGINT, 128 + signal.SIGINT) else code

    # A background job may not change the terminal's foreground group without this.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    child = subprocess.Popen(command, process_group=0,
                             preexec_fn=default_signals)
    try:
        os.tcsetpgrp(tty, child.pid)
    except OSError:
        pass  # it may have ended already
    try:
        code = child.wait()
    finally:
        os.tcsetpgrp(tty, owner)
        os.close(tty)
    return 0 if code in (-signal.SIGINT, 128 + signal.SIGINT) else code


if __name__ == "__main__":
    sys.exit(main())
