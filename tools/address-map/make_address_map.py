#!/usr/bin/env python3
"""make_address_map.py - builds a program's address map and puts it into the program.

    make_address_map.py [--binutils-prefix x86_64-w64-mingw32-] [--output map.bin] [--no-embed] PROGRAM.exe

Reads the linked PE image with the MinGW binutils (nm for the functions,
including file-local ones; c++filt for their names; objdump's decoded DWARF
line table for the lines), writes the map laid out as src/core/AddressMap.h
describes, and adds it to the program as the section ".addrmap" right after
the image's last loaded section. The DWARF sections move up behind it, so
`strip --strip-debug` leaves the image contiguous with the map at its end.
A map already in the program is replaced.

The line of an address is the one addr2line gives for the outermost of the
inlined calls there: code inlined into a function counts as the line of the
function that brought it in, so the unit and the procedure of a frame
always agree.
"""
import argparse
import bisect
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

SECTION_NAME = ".addrmap"
MAGIC = b"OSTMAP\x01\x00"
HEADER = struct.Struct("<8s6I")
FUNCTION = struct.Struct("<4I")
NO_LINES = 0xFFFFFFFF
SCN_MEM_EXECUTE = 0x20000000


class PeImage:
    """The section table of a PE image file (names, addresses, sizes)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read(1 << 16)
            if data[:2] != b"MZ":
                raise SystemExit(f"{path}: not a PE image")
            pe = struct.unpack_from("<I", data, 0x3C)[0]
            if data[pe:pe + 4] != b"PE\0\0":
                raise SystemExit(f"{path}: not a PE image")
            (_, sections, _, symbols, symbol_count, optional_size, _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
            optional = pe + 24
            if struct.unpack_from("<H", data, optional)[0] != 0x20B:
                raise SystemExit(f"{path}: not a PE32+ image")
            self.image_base = struct.unpack_from("<Q", data, optional + 24)[0]
            self.section_alignment = struct.unpack_from("<I", data, optional + 32)[0]
            strings = b""
            if symbols:
                f.seek(symbols + symbol_count * 18)
                size = struct.unpack("<I", f.read(4))[0]
                strings = b"\0\0\0\0" + f.read(max(size - 4, 0))
            self.sections = []
            table = optional + optional_size
            for i in range(sections):
                raw_name, vsize, rva, _, _, _, _, _, _, flags = struct.unpack_from("<8sIIIIIIHHI", data, table + 40 * i)
                name = raw_name.rstrip(b"\0").decode("latin-1")
                if name.startswith("/") and name[1:].isdigit():
                    start = int(name[1:])
                    name = strings[start:strings.index(b"\0", start)].decode("latin-1")
                self.sections.append((name, rva, vsize, flags))

    def code_ranges(self):
        return [(rva, rva + size) for name, rva, size, flags in self.sections if flags & SCN_MEM_EXECUTE]


def run(tool, *args, stdin=None):
    result = subprocess.run([tool, *args], input=stdin, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{tool} failed: {result.stderr.strip()}")
    return result.stdout


# --- Names -----------------------------------------------------------------

STD_STRINGS = [
    ("std::basic_string<wchar_t, std::char_traits<wchar_t>, std::allocator<wchar_t> >", "std::wstring"),
    ("std::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"),
]
OWN_NAMESPACE = re.compile(r"(?<![\w:])ostrevin::")
ABI_TAG = re.compile(r"\[abi:[^\]]*\]")
CLONE = re.compile(r" \[clone [^\]]*\]")


def drop_parameter_lists(name):
    """Removes every parenthesised group but a call operator's "()"; drops
    "(anonymous namespace)::" scopes. A frame line is cut at its first "(",
    so procedure names keep no parentheses of their own."""
    out = []
    i = 0
    while i < len(name):
        c = name[i]
        if c != "(":
            out.append(c)
            i += 1
            continue
        if name.startswith("(anonymous namespace)", i):
            i += len("(anonymous namespace)")
            if name.startswith("::", i):
                i += 2
            continue
        if "".join(out[-8:]) == "operator" and name.startswith("()", i):
            out.append("()")
            i += 2
            continue
        depth = 0
        while i < len(name):
            if name[i] == "(":
                depth += 1
            elif name[i] == ")":
                depth -= 1
                if depth == 0:
                    i += 1
                    break
            i += 1
    return "".join(out)


def shorten(name):
    name = CLONE.sub("", name)
    name = ABI_TAG.sub("", name)
    name = name.replace("std::__cxx11::", "std::")
    for long, short in STD_STRINGS:
        name = name.replace(long + " >", short + ">").replace(long, short)
    name = drop_parameter_lists(name)
    name = re.sub(r" const(?=::|$)", "", name)
    name = re.sub(r"(\{lambda#\d+\})::operator\(\)", r"\1", name)
    name = OWN_NAMESPACE.sub("", name)
    return name.strip() or name


def read_functions(tools, program, image):
    """[(start RVA, name)] of the functions in the program's code, sorted,
    one name per address."""
    code = image.code_ranges()
    symbols = {}
    for line in run(tools + "nm", "--defined-only", program).splitlines():
        parts = line.split(" ", 2)
        if len(parts) != 3 or parts[1] not in "tTwW" or parts[2].startswith("."):
            continue
        rva = int(parts[0], 16) - image.image_base
        if not any(begin <= rva < end for begin, end in code):
            continue
        symbols.setdefault(rva, []).append((parts[1] in "TW", parts[2]))
    chosen = {}
    for rva, names in symbols.items():
        # Aliases (a constructor's complete and base variants, weak and
        # strong names): a global C++ name first, then the fewest leading
        # underscores, then the shortest.
        names.sort(key=lambda n: (not n[0], not n[1].startswith("_Z"), len(n[1]) - len(n[1].lstrip("_")),
                                  len(n[1]), n[1]))
        chosen[rva] = names[0][1]
    starts = sorted(chosen)
    mangled = [chosen[rva] for rva in starts]
    if not mangled:
        return []  # no symbol table: an empty map
    demangled = run(tools + "c++filt", "-p", stdin="\n".join(mangled) + "\n").splitlines()
    if len(demangled) != len(mangled):
        raise SystemExit("c++filt returned a different number of names")
    return [(rva, shorten(name)) for rva, name in zip(starts, demangled)]


def read_function_ends(program, image):
    """{start RVA: end RVA} from the image's exception table (.pdata)."""
    ends = {}
    for name, rva, size, _ in image.sections:
        if name != ".pdata":
            continue
        with open(program, "rb") as f:
            data = f.read()
        raw = _raw_offset(data, rva)
        for i in range(size // 12):
            begin, end, _ = struct.unpack_from("<3I", data, raw + 12 * i)
            if begin and end > begin:
                ends[begin] = max(ends.get(begin, 0), end)
    return ends


def _raw_offset(data, rva):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    for i in range(sections):
        _, vsize, va, _, pointer = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if va <= rva < va + vsize:
            return pointer + rva - va
    raise SystemExit("the exception table lies in no section")


# --- Lines -----------------------------------------------------------------

LOCATION = re.compile(r"^(.*):(\d+|\?)(?: \(discriminator \d+\))?$")
# A row of objdump's decoded line table: file name, line, address, and
# optionally view and statement flag. Sequence ends show "-" as their line.
ROW_ADDRESS = re.compile(rb"[ \t](\d+)[ \t]+0x([0-9a-f]+)")


def start_tool(tool, *args):
    return subprocess.Popen([tool, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def finish(process):
    out, err = process.communicate()
    if process.returncode != 0:
        raise SystemExit(f"{process.args[0]} failed: {err.decode(errors='replace').strip()}")
    return out


def read_row_addresses(objdump, image):
    """The sorted addresses (RVAs) at which the DWARF line table starts a
    row, from the output of objdump --dwarf=decodedline."""
    base = image.image_base
    addresses = {int(address, 16) - base for _, address in ROW_ADDRESS.findall(finish(objdump))}
    return sorted(rva for rva in addresses if rva > 0)  # rows of code the linker discarded sit at 0


def read_rows(tools, program, image, objdump):
    """[(RVA, file base name, line)] sorted by address: the source line of
    each row of the line table as the enclosing function sees it (the
    outermost of the inlined calls). None and 0 where nothing is known."""
    addresses = read_row_addresses(objdump, image)
    if not addresses:
        return []  # no DWARF: functions without lines
    text = "\n".join(f"{rva + image.image_base:#x}" for rva in addresses) + "\n"
    out = run(tools + "addr2line", "-a", "-i", "-e", program, stdin=text)
    rows = []
    # One block per address: its "0x..." line, then one line per inlined
    # call, each one further out: the last one is the function's own.
    for block in ("\n" + out).split("\n0x")[1:]:
        lines = block.rstrip("\n").split("\n")
        rva = int(lines[0], 16) - image.image_base
        match = LOCATION.match(lines[-1]) if len(lines) > 1 else None
        if not match or match.group(1) == "??" or match.group(2) in ("?", "0"):
            rows.append((rva, None, 0))
        else:
            rows.append((rva, match.group(1).replace("\\", "/").rsplit("/", 1)[-1], int(match.group(2))))
    return rows


# --- Map -------------------------------------------------------------------

def uleb(value, out):
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return


def sleb(value, out):
    while True:
        byte = value & 0x7F
        value >>= 7
        if (value == 0 and not byte & 0x40) or (value == -1 and byte & 0x40):
            out.append(byte)
            return
        out.append(byte | 0x80)


def function_lines(rows, first, start, end):
    """(file, [(RVA, file, line)]) of one function from rows[first:] inside
    [start, end), one entry where the location changes; the first entry
    covers the function from its start. None without any line."""
    table = []
    i = first
    while i < len(rows) and rows[i][0] < end:
        rva, name, line = rows[i]
        i += 1
        if name is None:
            continue  # code the line table knows nothing of: the row before holds
        if not table or table[-1][1:] != (name, line):
            table.append((rva if table else start, name, line))
    if not table:
        return None
    return table[0][1], table


class MapBuilder:
    def __init__(self):
        self.strings = bytearray()
        self.string_offsets = {}
        self.files = []
        self.file_indexes = {}
        self.lines = bytearray()
        self.functions = []

    def string(self, text):
        if text not in self.string_offsets:
            data = text.encode("utf-8")
            self.string_offsets[text] = len(self.strings)
            uleb(len(data), self.strings)
            self.strings += data
        return self.string_offsets[text]

    def file(self, name):
        if name not in self.file_indexes:
            self.file_indexes[name] = len(self.files)
            self.files.append(self.string(name))
        return self.file_indexes[name]

    def add(self, start, end, name, lines):
        offset = NO_LINES
        if lines:
            home, table = lines
            offset = len(self.lines)
            uleb(self.file(home), self.lines)
            uleb(len(table), self.lines)
            address, file, line = start, home, 0
            for rva, name_of_file, value in table:
                uleb(rva - address, self.lines)
                changed = name_of_file != file
                sleb((value - line) * 2 + changed, self.lines)
                if changed:
                    uleb(self.file(name_of_file), self.lines)
                address, file, line = rva, name_of_file, value
        self.functions.append((start, end - start, self.string(name), offset))

    def build(self):
        function_table = HEADER.size
        file_table = function_table + FUNCTION.size * len(self.functions)
        strings = file_table + 4 * len(self.files)
        lines = strings + len(self.strings)
        out = bytearray(HEADER.pack(MAGIC, len(self.functions), len(self.files), strings, len(self.strings), lines,
                                    len(self.lines)))
        for function in self.functions:
            out += FUNCTION.pack(*function)
        for offset in self.files:
            out += struct.pack("<I", offset)
        out += self.strings
        out += self.lines
        return bytes(out)


def build_map(tools, program):
    image = PeImage(program)
    # objdump takes longest: it runs while the functions are read.
    objdump = start_tool(tools + "objdump", "--dwarf=decodedline", "-w", program)
    functions = read_functions(tools, program, image)
    ends = read_function_ends(program, image)
    rows = read_rows(tools, program, image, objdump)
    row_starts = [row[0] for row in rows]
    code = image.code_ranges()
    builder = MapBuilder()
    for i, (start, name) in enumerate(functions):
        section_end = next(end for begin, end in code if begin <= start < end)
        end = functions[i + 1][0] if i + 1 < len(functions) else section_end
        end = min(end, section_end, ends.get(start, end))
        if end <= start:
            continue
        first = bisect.bisect_left(row_starts, start)
        builder.add(start, end, name, function_lines(rows, first, start, end))
    return image, builder.build()


# --- Embedding -------------------------------------------------------------

def align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def embed(tools, program, map_path, size):
    image = PeImage(program)
    loaded = [(rva, vsize) for name, rva, vsize, _ in image.sections
              if not name.startswith(".debug") and name != SECTION_NAME]
    place = align(max(rva + vsize for rva, vsize in loaded), image.section_alignment)
    args = []
    if any(name == SECTION_NAME for name, _, _, _ in image.sections):
        args.append("--remove-section=" + SECTION_NAME)
    # The DWARF sections move right behind the map: DWARF refers to code by
    # address and to its own sections by offset, so nothing in it changes,
    # and the image stays contiguous with or without them.
    first_debug = min((rva for name, rva, _, _ in image.sections if name.startswith(".debug")), default=None)
    if first_debug is not None:
        shift = place + align(size, image.section_alignment) - first_debug
        if shift:
            args.append(f"--change-section-address=.debug_*{shift:+#x}")
    args += [f"--add-section={SECTION_NAME}={map_path}",
             f"--set-section-flags={SECTION_NAME}=contents,alloc,load,readonly,data",
             f"--change-section-address={SECTION_NAME}={image.image_base + place:#x}"]
    run(tools + "objcopy", *args, program)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--binutils-prefix", default="x86_64-w64-mingw32-")
    parser.add_argument("--output", help="also write the map to this file")
    parser.add_argument("--no-embed", action="store_true", help="leave the program as it is")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    began = time.monotonic()
    image, data = build_map(args.binutils_prefix, args.program)
    if args.output:
        with open(args.output, "wb") as f:
            f.write(data)
    if not args.no_embed:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "addrmap.bin")
            with open(path, "wb") as f:
                f.write(data)
            embed(args.binutils_prefix, args.program, path, len(data))
    if args.verbose:
        functions = struct.unpack_from("<I", data, 8)[0]
        print(f"{os.path.basename(args.program)}: address map of {functions} functions, {len(data)} bytes, "
              f"{time.monotonic() - began:.2f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
