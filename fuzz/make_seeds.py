#!/usr/bin/env python3
"""Writes the binary seeds of fuzz/corpus/: binary patchers, collectives,
images (PNG and GIF; the JPEG seeds are the encoder's output, kept as files)
and the requests of a second run.

The text seeds are written by hand; these are easier to get right from a
description of each file. Run from anywhere; it rewrites only the files named
here.
"""
import os
import struct
import zlib

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


# ---- binary patchers: a version word, then one tag byte an atom

class Binary:
    def __init__(self):
        self.out = bytearray(b"\x02\x00\x00\x00")
        self.symbols = {}

    def _counted(self, kind, small, v):
        if 0 <= v <= 15:
            self.out.append(small * 16 + v)
        elif 16 <= v <= 255:
            self.out += bytes([kind * 16 + 1, v])
        elif -32768 <= v <= 32767:
            self.out += bytes([kind * 16 + 2]) + struct.pack("<h", v)
        else:
            self.out += bytes([kind * 16 + 4]) + struct.pack("<i", v)

    def long(self, v):
        self._counted(1, 5, v)
        return self

    def float(self, f):
        self.out += b"\x24" + struct.pack("<f", f)
        return self

    def sym(self, s, dollar=False):
        kind, small = (13, 9) if dollar else (3, 7)
        known = s in self.symbols
        index = self.symbols.setdefault(s, len(self.symbols))
        self._counted(kind, small, index)
        if not known:
            self.out += s.encode("utf-8") + b"\x00"
        return self

    def semi(self):
        self.out.append(0xA0)
        return self

    def comma(self):
        self.out.append(0xB0)
        return self

    def dollar(self, n):
        self.out.append(0xC0 + n)
        return self

    def message(self, *atoms):
        for a in atoms:
            if isinstance(a, bool):
                raise TypeError(a)
            if isinstance(a, int):
                self.long(a)
            elif isinstance(a, float):
                self.float(a)
            elif a == ",":
                self.comma()
            elif a.startswith("$") and a[1:].isdigit():
                self.dollar(int(a[1:]))
            elif a.startswith("$"):
                self.sym(a[1:], dollar=True)
            else:
                self.sym(a)
        return self.semi()


def binary_patcher():
    b = Binary()
    b.message("#N", "vpatcher", 10, 20, 300, 400)
    b.message("#P", "newex", 10, 10, 50, 196617, "+", 1)
    b.message("#P", "newex", 10, 40, 50, 196617, "print", "$1", "$sum")
    b.message("#P", "message", 10, 70, 50, 196617, 1.5, ",", 2, "$2")
    b.message("#P", "connect", 0, 0, 1, 0)
    for i in range(20):  # symbols past the small indexes, longs of every width
        b.message("#X", "name%d" % i, i * 300, -70000, 40000, 200)
    b.message("#P", "pop")
    return bytes(b.out)


def binary_loadable():
    """Messages to "#N" and "tyx" only (see fuzz_known_faults.h)."""
    b = Binary()
    b.message("#N", "print", "bin", "$1")
    b.message("#N", "+", 2)
    b.message("tyx", "sleep", 2)
    return bytes(b.out)


def binary_messages():
    b = Binary()
    b.message("table", 1, 2, 3, -4, 100000)
    b.message("print", "hello", 2.5)
    return bytes(b.out)


# ---- collectives: big-endian chunks, a header and a directory of entries

def chunk(cid, body):
    return cid.encode("ascii") + struct.pack(">I", len(body) + 8) + body


def word(cid, v):
    return chunk(cid, struct.pack(">I", v & 0xFFFFFFFF))


def text(cid, s):
    return chunk(cid, s.encode("utf-8") + b"\x00")


def collective(entries):
    """entries: (file name, type, bytes, flags, extra sub-chunks)."""
    data = bytearray()
    dire = bytearray()
    for name, ftype, body, flags, extra in entries:
        offset = 16 + len(data)
        data += body
        dire += chunk("dire", chunk("type", ftype.encode("ascii")) + text("fnam", name) +
                      word("sz32", len(body)) + word("of32", offset) + word("vers", 1) +
                      word("flag", flags) + extra)
    directory = 16 + len(data)
    head = b"ty@c" + struct.pack(">I", 16) + struct.pack(">Q", directory)
    return head + bytes(data) + chunk("dlst", bytes(dire))


JSON_PATCHER = b"""{"patcher": {"fileversion": 1, "boxes": [
 {"box": {"tyxclass": "newobj", "id": "obj-1", "text": "loadbang", "patching_rect": [20, 20, 80, 22]}},
 {"box": {"tyxclass": "message", "id": "obj-2", "text": "hello $1", "patching_rect": [20, 50, 80, 22]}},
 {"box": {"tyxclass": "newobj", "id": "obj-3", "text": "print coll", "patching_rect": [20, 80, 80, 22]}},
 {"box": {"tyxclass": "newobj", "id": "obj-4", "text": "inner", "patching_rect": [20, 110, 80, 22]}}],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
  {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}}]}}
"""

INNER = b"""{"patcher": {"boxes": [{"box": {"tyxclass": "newobj", "id": "obj-1",
 "text": "+ #1", "patching_rect": [0, 0, 40, 22]}}]}}"""

# Messages to "#N" and "tyx" only: the loader harnesses pass over others (see
# fuzz_known_faults.h).
TEXT_PATCHER = b"#N vpatcher 10 20 300 400;\n#N print text;\n#N + 1;\n"


def collectives():
    return {
        "load": collective([
            ("main.tyxpat", "JSON", JSON_PATCHER, 1, b""),
            ("inner.tyxpat", "JSON", INNER, 0, b""),
            ("init*prefs.txt", "TEXT", b"tyx sleep 2;\n", 1, b""),
            ("old.pat", "TEXT", TEXT_PATCHER, 1, b""),
            ("bin.tyb", "tyxb", binary_loadable(), 1, b""),
            ("notes.txt", "TEXT", b"just text", 0, b""),
        ]),
        "resources": collective([
            ("icon", "rsrc", b"\x00\x01\x02\x03", 2,
             word("rsrc", 0x49434E23) + word("rsid", 128) + text("rnam", "icon")),
            ("main.tyxpat", "JSON", INNER, 1, text("auth", "me") + word("crea", 0x74797820) +
             word("cvrs", 3) + word("comp", 0) + word("cksm", 7)),
        ]),
        # The executable is no shared object: written out, it can never load.
        "plugins": collective([
            ("thing.tyo", "iLaX", b"", 0, b""),
            ("thing/plist", "TEXT", b"<plist><dict></dict></plist>", 0, b""),
            ("thing/executable", "TEXT", b"not a shared object", 0, b""),
            ("thing/resource", "TEXT", b"res", 0, b""),
            ("thing/resfile/a.txt", "TEXT", b"a", 0, b""),
            ("old.frag", "xcfm", b"code", 0, b""),
            ("main.tyxpat", "JSON", b'{"patcher": {"boxes": [{"box": {"tyxclass": "newobj", '
             b'"id": "obj-1", "text": "thing", "patching_rect": [0, 0, 40, 22]}}]}}', 1, b""),
        ]),
        # One that looks like a shared object, which the harness never agrees to.
        "elfplugin": collective([
            ("elf.tyo", "iLaX", b"", 0, b""),
            ("elf/plist", "TEXT", b"<plist/>", 0, b""),
            ("elf/executable", "TEXT", b"\x7fELF\x02\x01\x01", 0, b""),
        ]),
        "badplugin": collective([
            ("../up.tyo", "iLaX", b"", 0, b""),
            ("up.tyo", "iLaX", b"", 0, b""),
            ("up/plist", "TEXT", b"p", 0, b""),
            ("up/resfile/../../x", "TEXT", b"x", 0, b""),
        ]),
        "encrypted": collective([
            ("secret.tyxpat", "JSON", bytes(~c & 0xFF for c in INNER), 1, text("dcpt", "fuzzdecrypt")),
            ("locked.txt", "TEXT", b"abc", 1, text("dcpt", "nosuchclass")),
        ]),
    }


# ---- sound files: AIFF chunks big-endian, WAVE chunks little-endian

def ext80(rate):
    """An 80-bit extended float of a whole rate."""
    exp = rate.bit_length() - 1
    return struct.pack(">HQ", 16383 + exp, rate << (63 - exp))


def aiff_chunk(cid, body):
    return cid.encode("ascii") + struct.pack(">I", len(body)) + body + (b"\x00" if len(body) % 2 else b"")


def aiff(form, comm_type, extra=b""):
    comm = struct.pack(">hIh", 2, 4, 16) + ext80(44100)
    if comm_type:
        comm += comm_type + b"\x00\x00"
    body = form + aiff_chunk("COMM", comm) + extra + aiff_chunk("SSND", b"\x00" * 8 + b"\x01\x02" * 8)
    return b"FORM" + struct.pack(">I", len(body)) + body


def markers():
    marks = struct.pack(">h", 2)
    for i, name in ((1, b"one"), (2, b"second")):
        m = struct.pack(">hI", i, i * 100) + bytes([len(name)]) + name
        marks += m + (b"\x00" if len(m) % 2 else b"")
    inst = bytes([60, 0, 0, 127, 0, 127]) + struct.pack(">h", 0) + struct.pack(">hhh", 1, 1, 2) * 2
    return aiff_chunk("MARK", marks) + aiff_chunk("INST", inst) + aiff_chunk("MARK", struct.pack(">h", 0))


def wave_extensible(subformat):
    """The extensible form as this system writes it: the SubFormat at offset
    28 of a 44-byte format body."""
    guid = struct.pack("<IHH", subformat, 0, 0x10) + bytes([0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
    fmt = struct.pack("<HHIIHH", 0xFFFE, 2, 8000, 16000, 2, 8) + struct.pack("<HHII", 26, 8, 3, 0) + guid
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", 4) + b"\x00" * 4
    return b"RIFF" + struct.pack("<I", len(body)) + body


def padded(data, remainder, pad=b" "):
    """The bytes made as long as a multiple of three plus remainder (the
    collective harness picks the kind of a single entry by it)."""
    while len(data) % 3 != remainder:
        data += pad
    return data


# ---- images: PNG chunks, and GIFs of one frame

def png(width, height, colour, depth, rows, interlace=0, extra=b""):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def png_chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def gif(transparent):
    # 2 by 2, a 2-colour table (red, blue), LZW minimum code size 2: clear, 0,
    # 1, 1, 0, end (the last two codes 4 bits wide).
    head = b"GIF89a" + struct.pack("<HH", 2, 2) + b"\x80\x00\x00"
    table = b"\xff\x00\x00\x00\x00\xff"
    control = b"\x21\xf9\x04\x01\x00\x00\x00\x00" if transparent else b""
    image = b"\x2c" + struct.pack("<HHHH", 0, 0, 2, 2) + b"\x00"
    data = b"\x02\x03\x44\x02\x05\x00"
    return head + table + control + image + data + b"\x3b"


def images():
    rows_rgb = [b"".join(bytes([x * 60, y * 60, 90]) for x in range(4)) for y in range(4)]
    rows_rgba = [b"".join(bytes([x * 60, y * 60, 90, 255 - x * 60]) for x in range(4))
                 for y in range(4)]
    rows_grey = [bytes([x * 16 + y for x in range(8)]) for y in range(8)]
    rows_palette = [bytes([(x + y) % 2 for x in range(4)]) for y in range(4)]
    plte = png_chunk(b"PLTE", b"\xff\x00\x00\x00\x00\xff")
    trns = png_chunk(b"tRNS", b"\x80\xff")
    return {
        "rgb.png": png(4, 4, 2, 8, rows_rgb),
        "rgba.png": png(4, 4, 6, 8, rows_rgba),
        "grey-interlaced.png": png(8, 8, 0, 8, rows_grey, 1),
        "palette.png": png(4, 4, 3, 8, rows_palette, 0, plte + trns),
        "huge.png": png(100000, 100000, 2, 8, [b""])[:45],
        "opaque.gif": gif(False),
        "clear.gif": gif(True),
        "huge.gif": b"GIF89a\xff\xff\xff\xff\x00\x00\x00" + b"\x3b",
    }


# ---- sequences: a first byte choosing the form (0 a MIDI file, 1 a
# headerless track, 2 the text form, 3 a MIDI file from memory; 4 added: into
# a follow box), then the file

def smf(track, division=96, fmt=0):
    return (b"MThd" + struct.pack(">IHHH", 6, fmt, 1, division) + b"MTrk" +
            struct.pack(">I", len(track)) + track)


SEQ_TRACK = bytes([0, 0x90, 60, 100, 0x60, 62, 90, 0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,
                   0x81, 0x00, 0xC0, 5, 0, 0xF0, 5, 1, 2, 3, 4, 5, 0, 0xF7, 2, 6, 0xF7,
                   0x83, 0x60, 0xE0, 0, 64, 0, 0xFF, 0x2F, 0])


def seqs():
    write("seq", "smf", b"\x00" + smf(SEQ_TRACK))
    write("seq", "smf-timecode", b"\x03" + smf(SEQ_TRACK, 0xE728))
    write("seq", "smf-format1", b"\x00" + smf(SEQ_TRACK, 96, 1))
    write("seq", "track", b"\x01" + SEQ_TRACK)
    write("seq", "follow", b"\x04" + smf(bytes([0, 0x90, 60, 64, 50, 62, 64, 50, 64, 64,
                                                  50, 65, 64, 0, 0x80, 65, 0])))


# ---- the second run's requests: a tag, a count, each path as a length and
# its bytes (little-endian)

def request(paths):
    out = b"TYXO" + struct.pack("<I", len(paths))
    for p in paths:
        out += struct.pack("<I", len(p)) + p
    return out


def requests():
    write("instance", "one.bin", request([b"/tmp/a.tyxpat"]))
    write("instance", "none.bin", request([]))
    write("instance", "odd.bin", request([b"/tmp/new\nline", b"", b"relative", b"/nul\x00inside"]))
    write("instance", "many.bin", request([b"/tmp/x.tyxpat"] * 10000))
    write("instance", "long.bin", request([b"/" + b"a" * 4094, b"/" + b"b" * 4095]))
    write("instance", "short.bin", b"TYXO" + struct.pack("<II", 3, 100) + b"abc")
    write("instance", "reply.bin", b"TYXA" + struct.pack("<iI", -1, 5) + b"error")


def write(folder, name, data):
    os.makedirs(os.path.join(CORPUS, folder), exist_ok=True)
    with open(os.path.join(CORPUS, folder, name), "wb") as f:
        f.write(data)


def main():
    seqs()
    requests()
    write("binbuf_file", "patcher.tyb", binary_patcher())
    write("binbuf_file", "messages.tyb", binary_messages())
    write("patcherfile", "binary", b"\x02" + binary_patcher())
    write("patcherfile", "binary-table", b"\x02" + binary_messages())
    write("patcherfile", "binary-loadable", b"\x0a" + binary_loadable())
    for name, data in collectives().items():
        write("collective_load", name, data)
    write("collective_load", "single.tyxpat", padded(JSON_PATCHER, 0))
    write("collective_load", "single.pat", padded(TEXT_PATCHER, 1))
    write("collective_load", "single.tyb", padded(binary_messages(), 2, b"\xa0"))
    write("sndfile", "markers.aif", aiff(b"AIFF", None, markers()))
    write("sndfile", "float.aifc", aiff(b"AIFC", b"fl32"))
    write("sndfile", "unknown.aifc", aiff(b"AIFC", b"ima4"))
    write("sndfile", "swapped.aifc", aiff(b"AIFC", b"sowt"))
    for code, name in ((6, "alaw"), (7, "ulaw"), (99, "unknown")):
        write("sndfile", "extensible-%s.wav" % name, wave_extensible(code))
    for name, data in images().items():
        write("images", name, data)
    for name in ("resources", "encrypted", "plugins"):
        write("collective", name, collectives()[name])


if __name__ == "__main__":
    main()
