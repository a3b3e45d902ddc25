#!/usr/bin/env python3
"""The layering of the sources, checked at every native build (a failure fails the build).

  shared < win < schedule, picture < changer, setup, decoder, commands, wic_plugin

- No program (src/changer, src/setup, src/decoder, src/commands, the bundled plug-in in
  src/wic_plugin) includes another program's folder.
- The core libraries (src/schedule, src/picture) include no program; src/win includes only
  src/shared; src/shared includes nothing of the others.
- Window-free files include no windows.h and never test _WIN32: every file of src/shared,
  src/schedule and src/picture except those named *_win.*, and the files given on the command
  line (the sources of the native build's libraries, and their headers).
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
native_sources = [pathlib.Path(p) for p in sys.argv[2:]]
src = root / "src"
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
platform = re.compile(r"\b_WIN32\b|#\s*include\s*[<\"](windows\.h|win/)", re.I)

problems = []


def includes(path):
    return include.findall(path.read_text(encoding="utf-8", errors="replace"))


def sources(folder):
    return [p for p in (src / folder).rglob("*") if p.suffix in (".h", ".cpp")]


# The programs: the changer, the editor, the decoder process, the control commands and the
# bundled image plug-in. None includes another's folder.
programs = ("changer", "setup", "decoder", "commands", "wic_plugin")
rows = [(program, tuple(f"{other}/" for other in programs if other != program)) for program in programs]
# The core libraries include no program; win includes only shared; shared includes nothing above it.
rows += [(library, tuple(f"{p}/" for p in programs)) for library in ("schedule", "picture")]
rows.append(("win", tuple(f"{p}/" for p in programs + ("schedule", "picture"))))
rows.append(("shared", tuple(f"{p}/" for p in programs + ("schedule", "picture", "win"))))

for folder, forbidden in rows:
    for path in sources(folder):
        for name in includes(path):
            if name.startswith(forbidden):
                problems.append(f"{path.relative_to(root)} includes {name}")

window_free = set()
for folder in ("shared", "schedule", "picture"):
    window_free.update(p for p in sources(folder) if not p.stem.endswith("_win"))
for path in native_sources:
    path = path.resolve()
    if src.resolve() not in path.parents:
        continue
    window_free.add(path)
    header = path.with_suffix(".h")
    if header.exists():
        window_free.add(header)
for path in sorted(window_free):
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in platform.finditer(text):
        problems.append(f"{path.relative_to(root.resolve()) if path.is_absolute() else path} is window-free but has {match.group(0)!r}")

if problems:
    print("layering broken:", *problems, sep="\n  ")
    sys.exit(1)
