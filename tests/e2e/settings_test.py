#!/usr/bin/env python3
"""The designer's frame bar seeded by report2_frame_bar_on (settings.sh),
without a display: each case is a settings file as an earlier start or a
person may have left it. Afterwards the file holds the designer's frame bar
on, once, and every other entry as it was, read back by an INI reader of
its own."""
import configparser
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGNER = r"Software\Zelvora\%U62A5%U8868%U8BBE%U8BA1\ToolBar\Panel1"  # 报表设计
PREVIEW = r"Software\Zelvora\%U62A5%U8868%U9884%U89C8\ToolBar\Panel1"  # 报表预览

CASES = {
    "no settings file yet": None,
    "the preview's frame bar, as a designer opened from the preview leaves it": f"""[HKCU]
{PREVIEW}\\.key=1
{PREVIEW}\\DockName=s:frDock1
{PREVIEW}\\YPosition=i:52
{PREVIEW}\\isVisible=i:0
""",
    "the designer's frame bar switched off, its other entries kept": f"""[General]
Lang=zh

[HKCU]
{DESIGNER}\\.key=1
{DESIGNER}\\Docked=1
{DESIGNER}\\isVisible=i:0
{DESIGNER}\\XPosition=0
{PREVIEW}\\isVisible=i:1

[HKLM]
Software\\Zelvora\\Path=/opt
""",
    "other sections only": """[General]
Lang=zh

[HKLM]
Software\\Zelvora\\Path=/opt
""",
}


def read(text):
    p = configparser.ConfigParser(interpolation=None, delimiters=("=",), strict=True)
    p.optionxform = str
    p.read_string(text)
    return {s: dict(p[s]) for s in p.sections()}


def seeded(text):
    with tempfile.TemporaryDirectory() as config:
        ini = os.path.join(config, "quillory", "registry.ini")
        if text is not None:
            os.makedirs(os.path.dirname(ini))
            with open(ini, "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run(["bash", "-c", 'source "$1" && report2_frame_bar_on', "_",
                        os.path.join(HERE, "settings.sh")],
                       env=dict(os.environ, XDG_CONFIG_HOME=config), check=True)
        with open(ini, encoding="utf-8") as f:
            return f.read()


failed = False
for what, text in CASES.items():
    want = read(text or "")
    want.setdefault("HKCU", {})
    want["HKCU"][DESIGNER + "\\.key"] = "1"
    want["HKCU"][DESIGNER + "\\isVisible"] = "i:1"
    after = seeded(text)
    try:
        got = read(after)
    except configparser.Error as e:
        got = {"unreadable": {"error": str(e)}}
    if got == want:
        print(f"ok: {what}")
        continue
    failed = True
    print(f"FAIL: {what}")
    for s in sorted(set(got) | set(want)):
        for k in sorted(set(got.get(s, {})) | set(want.get(s, {}))):
            g, w = got.get(s, {}).get(k), want.get(s, {}).get(k)
            if g != w:
                print(f"    [{s}] {k}: {g!r}, expected {w!r}")
    print("  the file after:\n" + "".join("    " + line + "\n" for line in after.splitlines()))
sys.exit(1 if failed else 0)
