#!/usr/bin/env python3
"""Checks the resource tables of the built programs: every dialog, string block and menu is there
in Japanese (0x0411) and in English (0x0409) and in no other language (none neutral); both
languages of a string block hold the same non-empty ids; both languages of a dialog have the same
controls (ids and classes, in order); the English dialogs use 8-point "MS Shell Dlg 2" with
DS_SHELLFONT; no English text holds Japanese; the version information carries both languages.

Usage: check-resources.py PROGRAM.exe ...   Exits 1 and names every fault when one is found.
       check-resources.py --expect TEXT ... PROGRAM.exe   Checks the checker on a program made with
                                                      faults: exits 0 when every TEXT is part of a
                                                      fault it names.
"""
import struct
import sys

JAPANESE, ENGLISH = 0x0411, 0x0409
RT_MENU, RT_DIALOG, RT_STRING, RT_VERSION = 4, 5, 6, 16
DS_SETFONT, DS_FIXEDSYS = 0x40, 0x08
CLASS_ORDINALS = {0x80: "Button", 0x81: "Edit", 0x82: "Static", 0x83: "ListBox", 0x84: "ScrollBar", 0x85: "ComboBox"}


class Image:
    """The resource tree of a PE file: {type: {name: {language: bytes}}}."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: not a PE file")
        sections, optional_size = struct.unpack_from("<H", d, pe + 6)[0], struct.unpack_from("<H", d, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", d, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva, _ = struct.unpack_from("<II", d, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            vsize, va, raw_size, raw = struct.unpack_from("<IIII", d, table + 40 * i + 8)
            self.sections.append((va, max(vsize, raw_size), raw))
        self.tree = {}
        if self.resource_rva:
            base = self.offset(self.resource_rva)
            for type_id, type_dir in self.entries(base, base):
                names = self.tree.setdefault(type_id, {})
                for name, name_dir in self.entries(base, type_dir):
                    languages = names.setdefault(name, {})
                    for language, entry in self.entries(base, name_dir):
                        rva, size = struct.unpack_from("<II", d, entry)
                        start = self.offset(rva)
                        languages[language] = d[start:start + size]

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f"RVA {rva:#x} is in no section")

    def entries(self, base, directory):
        named, ids = struct.unpack_from("<HH", self.data, directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", self.data, at)[0]
                name = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, base + (target & 0x7FFFFFFF)


def strings_of_block(data):
    """The 16 strings of a string-table block."""
    texts, at = [], 0
    for _ in range(16):
        length = struct.unpack_from("<H", data, at)[0] if at + 2 <= len(data) else 0
        texts.append(data[at + 2:at + 2 + 2 * length].decode("utf-16-le"))
        at += 2 + 2 * length
    return texts


def sz_or_ord(data, at):
    first = struct.unpack_from("<H", data, at)[0]
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def align4(at):
    return (at + 3) & ~3


def parse_dialog(data):
    """(style, font size, font face, caption, [(id, class, text)]) of a dialog template."""
    extended = struct.unpack_from("<HH", data, 0) == (1, 0xFFFF)
    if extended:
        _, _, style, count, = struct.unpack_from("<IIIH", data, 4)
        at = 26
    else:
        style, _, count = struct.unpack_from("<IIH", data, 0)
        at = 18
    _, at = sz_or_ord(data, at)  # menu
    _, at = sz_or_ord(data, at)  # class
    caption, at = sz_or_ord(data, at)
    size, face = None, None
    if style & DS_SETFONT:
        size = struct.unpack_from("<H", data, at)[0]
        at += 6 if extended else 2
        face, at = sz_or_ord(data, at)
    controls = []
    for _ in range(count):
        at = align4(at)
        if extended:
            control_id = struct.unpack_from("<i", data, at + 20)[0]
            at += 24
        else:
            control_id = struct.unpack_from("<h", data, at + 16)[0]
            at += 18
        window_class, at = sz_or_ord(data, at)
        text, at = sz_or_ord(data, at)
        extra = struct.unpack_from("<H", data, at)[0]
        at += 2 + extra
        controls.append((control_id, CLASS_ORDINALS.get(window_class, window_class), text))
    return style, size, face, caption, controls


def menu_texts(data):
    """The item texts of a menu template (the standard form)."""
    texts, at = [], 4
    while at + 2 < len(data):
        flags = struct.unpack_from("<H", data, at)[0]
        at += 2 if flags & 0x10 else 4  # a popup has no id
        end = at
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        texts.append(data[at:end].decode("utf-16-le"))
        at = end + 2
    return texts


def japanese(text):
    return any(0x3000 <= ord(c) <= 0x9FFF or 0xFF00 <= ord(c) <= 0xFFEF for c in text)


def check(path):
    faults = []
    image = Image(path)
    for type_id, kind in ((RT_DIALOG, "dialog"), (RT_STRING, "string block"), (RT_MENU, "menu")):
        for name, languages in image.tree.get(type_id, {}).items():
            what = f"{kind} {name}"
            if set(languages) != {JAPANESE, ENGLISH}:
                faults.append(f"{what} is in the languages {sorted(hex(l) for l in languages)}, not 0x411 and 0x409")
                continue
            ja, en = languages[JAPANESE], languages[ENGLISH]
            if type_id == RT_STRING:
                ja_texts, en_texts = strings_of_block(ja), strings_of_block(en)
                first = (name - 1) * 16
                ja_ids = [first + i for i, t in enumerate(ja_texts) if t]
                en_ids = [first + i for i, t in enumerate(en_texts) if t]
                if ja_ids != en_ids:
                    faults.append(f"{what}: Japanese ids {ja_ids}, English ids {en_ids}")
                faults += [f"{what}: English string {first + i} holds Japanese: {t!r}"
                           for i, t in enumerate(en_texts) if japanese(t)]
            elif type_id == RT_DIALOG:
                ja_style, _, _, _, ja_controls = parse_dialog(ja)
                en_style, en_size, en_face, en_caption, en_controls = parse_dialog(en)
                if [c[:2] for c in ja_controls] != [c[:2] for c in en_controls]:
                    faults.append(f"{what}: controls differ: Japanese {[c[:2] for c in ja_controls]}, "
                                  f"English {[c[:2] for c in en_controls]}")
                if (en_style & (DS_SETFONT | DS_FIXEDSYS)) != DS_SETFONT | DS_FIXEDSYS or en_size != 8 \
                        or en_face != "MS Shell Dlg 2":
                    faults.append(f"{what}: the English template's font is {en_size} {en_face!r} "
                                  f"(style {en_style:#x}), not DS_SHELLFONT with 8 'MS Shell Dlg 2'")
                for text in [en_caption] + [c[2] for c in en_controls if isinstance(c[2], str)]:
                    if japanese(text):
                        faults.append(f"{what}: English text holds Japanese: {text!r}")
            else:
                if len(menu_texts(ja)) != len(menu_texts(en)):
                    faults.append(f"{what}: the two languages have different items")
                faults += [f"{what}: English item holds Japanese: {t!r}" for t in menu_texts(en) if japanese(t)]
    versions = image.tree.get(RT_VERSION, {})
    blob = b"".join(data for languages in versions.values() for data in languages.values())
    for block in ("041104b0", "040904b0"):
        if block.encode("utf-16-le") not in blob:
            faults.append(f"the version information has no block {block}")
    if struct.pack("<HHHH", JAPANESE, 1200, ENGLISH, 1200) not in blob:
        faults.append("the version information does not name both translations")
    return faults


def main(arguments):
    expected, paths = [], []
    while arguments:
        if arguments[0] == "--expect" and len(arguments) > 1:
            expected.append(arguments[1])
            arguments = arguments[2:]
        else:
            paths.append(arguments[0])
            arguments = arguments[1:]
    if expected:
        faults = [fault for path in paths for fault in check(path)]
        missed = [text for text in expected if not any(text in fault for fault in faults)]
        for fault in faults:
            print(f"found: {fault}")
        for text in missed:
            print(f"FAIL not found: {text}")
        return 1 if missed or not paths else 0
    failed = False
    for path in paths:
        faults = check(path)
        for fault in faults:
            print(f"FAIL {path}: {fault}")
        failed |= bool(faults)
        if not faults:
            print(f"ok   {path}")
    return 1 if failed or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
