"""The command line the asset generators share: a run writes into assets/; with --check it
generates into a temporary folder instead and fails, naming them, when files there differ from
the committed ones (or are missing from assets/)."""
import argparse
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main(tool, generate, subs):
    """`tool` names the generator in messages, `generate(assets)` writes a full set of its files
    under the folder `assets`, `subs` are the folders of assets/ it writes into."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    if not a.check:
        generate(os.path.join(ROOT, "assets"))
        return
    with tempfile.TemporaryDirectory() as tmp:
        generate(tmp)
        bad = []
        for sub in subs:
            if not os.path.isdir(os.path.join(tmp, sub)):
                continue
            for name in sorted(os.listdir(os.path.join(tmp, sub))):
                fresh = open(os.path.join(tmp, sub, name), "rb").read()
                mine = os.path.join(ROOT, "assets", sub, name)
                if not os.path.exists(mine) or open(mine, "rb").read() != fresh:
                    bad.append(f"assets/{sub}/{name}")
        if bad:
            sys.exit(f"{tool}: out of date, run tools/{tool}.py: " + ", ".join(bad))
