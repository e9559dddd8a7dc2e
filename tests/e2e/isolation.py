"""Network and mount namespaces of a test's own, as root: only loopback up, and private
/tmp/.X11-unix and /var/lib/xkb. So tests run side by side, each with its own localhost:3000
and virtual display: Xvfb's lock files (/tmp/.X<number>-lock, still shared) give every server
a number of its own, its socket lives in the private folder (and the abstract socket is per
network namespace), and it compiles its keymap to /var/lib/xkb/server-<number>.xkm. The rest
of /tmp stays shared: the tree under test may live there. Elsewhere tests share the host and
take turns (ctest's RESOURCE_LOCK host_localhost_3000)."""

import os
import shutil
import subprocess
import sys

VARIABLE = "TALVESCO_E2E_ISOLATION"
PRIVATE_FOLDERS = ("/tmp/.X11-unix", "/var/lib/xkb")


def enter_own_namespaces():
    """Runs this script again in namespaces of its own (as root with unshare) and prepares them
    there; returns at once elsewhere."""
    state = os.environ.get(VARIABLE)
    if state is None and os.geteuid() == 0 and shutil.which("unshare"):
        os.environ[VARIABLE] = "entering"
        os.execvp("unshare", ["unshare", "--net", "--mount", "--propagation", "private", "--",
                              sys.executable, *sys.argv])
    if state == "entering":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        for folder in PRIVATE_FOLDERS:
            os.makedirs(folder, mode=0o1777, exist_ok=True)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "e2e", folder], check=True)
        os.environ[VARIABLE] = "inside"
