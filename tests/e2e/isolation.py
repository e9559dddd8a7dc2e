"""Network and mount namespaces of a test's own, as root: only loopback up, a private /tmp and
a private /var/lib/xkb. So tests run side by side, each with its own localhost:3000 and display
:0 (Xvfb picks the first number whose socket it can bind, the abstract socket is per network
namespace, and it compiles its keymap to /var/lib/xkb/server-<number>.xkm, so shared folders
would let two servers clash). Elsewhere they share the host and take turns (ctest's
RESOURCE_LOCK host_localhost_3000)."""

import os
import shutil
import subprocess
import sys

VARIABLE = "TALVESCO_E2E_ISOLATION"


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
        for folder in ("/tmp", "/var/lib/xkb"):
            subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "e2e", folder], check=True)
        os.environ[VARIABLE] = "inside"
