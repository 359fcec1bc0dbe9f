#!/usr/bin/python3
"""Help from the real customizer started by the server, set up as
scripts/demo.sh sets it up: helpBasepath names the checkout's help/ folder in
the resource file XENVIRONMENT names. A recording launcher stands in for the
viewer."""

import os

from e2e_lib import check, run

HELP_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                         "help"))
HELP_BUTTON = (600, 337)  # the style list window's ヘルプ


def case_help_button(s):
    # HOME too: the request file goes under $HOME/.dt/tmp.
    launcher = os.path.join(s.tmp, "opener")
    record = launcher + ".out"
    with open(launcher, "w") as f:
        f.write('#!/bin/sh\nprintf "%s\\n" "$@" > "$0.tmp" && mv "$0.tmp" "$0.out"\n')
    os.chmod(launcher, 0o755)
    resources = os.path.join(s.tmp, "customizer.resources")
    with open(resources, "w") as f:
        f.write("*helpBasepath: file:%s/\n*helpLauncher: %s\n" % (HELP_DIR, launcher))
    os.environ["XENVIRONMENT"] = resources
    os.environ["HOME"] = s.tmp
    s.start()
    s.click(s.main(), HELP_BUTTON)
    s.wait(lambda: os.path.exists(record), "the viewer started by Help")
    with open(record) as f:
        url = f.read().strip()
    check(url == "file:%s/cu_index.html" % HELP_DIR, "Help opened %s" % url)
    check(os.path.isfile(url[len("file:"):]), "%s does not exist" % url)


run({"help_button": case_help_button})
