#!/usr/bin/env python3
"""make-seeds.py - writes the seed corpus of every fuzz target (fuzz/corpus/<target>/).

Each seed is laid out as its target reads its input (see the comment at the
top of fuzz/<target>.cpp): texts are UTF-16 LE, a "short" text is a length
byte followed by that many code units, numbers are little-endian. Run it
after changing a layout or adding a seed; it replaces the corpus folders.
"""
import os
import shutil
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def u16(text):
    return text.encode("utf-16-le", "surrogatepass")


def short(text):
    data = u16(text)
    assert len(data) // 2 < 256, text
    return bytes([len(data) // 2]) + data


def i8(n):
    return struct.pack("<b", n)


def i32(n):
    return struct.pack("<i", n)


def u32(n):
    return struct.pack("<I", n)


def i64(n):
    return struct.pack("<q", n)


def u64(n):
    return struct.pack("<Q", n)


def f64(x):
    return struct.pack("<d", x)


# --- Version blocks, laid out as the resource compiler writes them ----------

def pad(block):
    return block + b"\0" * (-len(block) % 4)


def node(key, is_text, value_length, value, children=()):
    out = pad(b"\0\0" + struct.pack("<HH", value_length, 1 if is_text else 0) + u16(key) + b"\0\0") + value
    for child in children:
        out = pad(out) + child
    return struct.pack("<H", len(out)) + out[2:]


def string_node(name, value):
    text = u16(value) + b"\0\0"
    return node(name, True, len(text) // 2, text)


def version_block(version, strings, table="040904b0"):
    ms = (version[0] << 16) | version[1]
    ls = (version[2] << 16) | version[3]
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x40004, 1, 0, 0, 0)
    children = []
    if strings:
        table_node = node(table, True, 0, b"", [string_node(k, v) for k, v in strings])
        children.append(node("StringFileInfo", True, 0, b"", [table_node]))
    translation = node("Translation", False, 4, struct.pack("<HH", 0x0409, 0x04B0))
    children.append(node("VarFileInfo", True, 0, b"", [translation]))
    return node("VS_VERSION_INFO", False, len(fixed), fixed, children)


OSTREVIN_BLOCK = version_block((1, 2, 3, 4), [("ProductName", "Ostrevin"), ("FileVersion", "1.2.3.4"),
                                              ("CompanyName", "Halvorn")])

SEEDS = {
    # rotation, signed, unsigned, double, pointer, small, string, format
    "FormatFuzz": {
        "progress": b"\0" + i64(3) + u64(10) + f64(0.5) + u64(0) + i8(0) + short("") +
                    u16("Processing %d of %d messages from Outlook"),
        "ole-code": b"\0" + i64(-2147024891) + u64(0) + f64(0) + u64(0) + i8(0) + short("") +
                    u16("OLE Exception Code: 0x%0:.8x (%0:d)"),
        "string": b"\3" + i64(0) + u64(0) + f64(0) + u64(0) + i8(0) + short("C:\\Users\\Jane\\Desktop") +
                  u16("Could not create %s"),
        "date": b"\3" + i64(2024) + u64(7) + f64(0) + u64(0) + i8(0) + short("Log") +
                u16("%0:s_%3:.4d%4:.2u%3:.2d_"),
        "floats": b"\0" + i64(0) + u64(0) + f64(-1234.5) + u64(0) + i8(0) + short("") +
                  u16("%2:.3e %2:f %2:g %2:n %2:m %2:10.1f|%2:-12.4g|"),
        "width-star": b"\5" + i64(42) + u64(0) + f64(0) + u64(0) + i8(8) + short("") + u16("[%*d] [%-6.3d]"),
        "pointer": b"\0" + i64(0) + u64(0) + f64(0) + u64(0xDEADBEEF) + i8(0) + short("") + u16("%4:p 100%%"),
        "bad": b"\0" + i64(1) + u64(0) + f64(0) + u64(0) + i8(0) + short("") + u16("%s %q %99999999d %"),
    },
    # flags (1 WithName, 2 KeepNameOnly), default name, text
    "EmailAddressFuzz": {
        "list": b"\3" + short("Friend") + u16("\"Doe, Jane\" <jane@x.org>; bob@y.org"),
        "bare": b"\1" + short("") + u16("a@x.org B <b@y.org>"),
        "quoted": b"\2" + short("Nobody") + u16("'Jane Doe <jane@x.org>'\r\nbob@y.org, carol@z.org"),
        "surname-first": b"\3" + short("Friend") + u16("Doe, Jane <jane@x.org>, \"Smith, \"\"Bob\"\"\" <bob@y.org>"),
        "name-only": b"\3" + short("") + u16("just a name; <>; \"\"\"; @"),
    },
    # flags (1 case, 2 strict, 4/8 delimiter, 16 quote), name, line break, text
    "StringListFuzz": {
        "values": b"\0" + short("Name") + short("\r\n") + u16("Name=1\r\nOther=2\r\nname=3\n\rLast\rx=y=z\n"),
        "comma": b"\0" + short("UseMapi") + short("|") + u16(".doc, .pdf, \"a b\", 'c',,\"x\"\"y\" ,"),
        "strict": bytes([2 | 4]) + short("b") + short(";") + u16("a;b; c ;\"d;e\";"),
        "case": b"\1" + short("a") + short("") + u16("A=1\nB=2\na=3\n=4"),
        "quote": bytes([16 | 8]) + short("") + short("ab") + u16("'it''s'|x|'' |'a\0b'"),
    },
    # code page selector (0 ANSI, 1 UTF-16 LE, 2 UTF-16 BE, 3 UTF-8, 4 unsupported), file bytes
    "TextEncodingFuzz": {
        "utf16le": b"\1" + b"\xff\xfe" + u16("Ostrevin\r\nZeile 2: \u00e4\u00f6\u00fc \u20ac\r\n"),
        "utf8": b"\3" + b"\xef\xbb\xbf" + "Gr\u00f6\u00dfe\r\n\u65e5\u672c\r\n\U0001F642".encode("utf-8"),
        "utf16be": b"\2" + b"\xfe\xff" + "Hello\nWorld".encode("utf-16-be"),
        "ansi": b"\0" + b"Caf\xe9 \x80 \x81\x8d\r\nsecond line",
        "bad-utf8": b"\3" + b"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80ab\xe2\x82",
        "lone-surrogate": b"\1" + b"\xff\xfe\x00\xd8\x41\x00\x3d",
        "unsupported": b"\4" + b"plain",
    },
    # path, version text, string name, string value, block
    "VersionFuzz": {
        "product-name": short("\\StringFileInfo\\040904b0\\ProductName") + short("1.2.3.4") +
                        short("FileDescription") + short("Ostrevin") + OSTREVIN_BLOCK,
        "fixed-info": short("\\") + short("1.2 r3") + short("X") + short("") + OSTREVIN_BLOCK,
        "truncated": short("\\VarFileInfo\\Translation") + short("65535.0.0.1") + short("a\\b") +
                     short("c") + OSTREVIN_BLOCK[:100],
        "corrupt": short("stringfileinfo\\\\040904B0\\companyname") + short(" 2 . x ") + short("") + short("") +
                   b"\xff\xff" + OSTREVIN_BLOCK[2:],
        "out-of-range": short("") + short("1.65536") + short("") + short("") + b"",
    },
    # type, name, default text, default integer, default double, data
    "RegistryFuzz": {
        "string": u32(1) + short("Profile") + short("Outlook") + i32(0) + f64(0) + u16("Outlook\0"),
        "dword": u32(4) + short("UseMapi") + short("") + i32(1) + f64(0) + i32(1),
        "float": u32(3) + short("Scale") + short("") + i32(0) + f64(2.5) + f64(1.5),
        "multi": u32(7) + short("Paths") + short("x") + i32(-1) + f64(0) + u16("a\0b\0\0"),
        "qword": u32(11) + short("") + short("") + i32(0) + f64(0) + u64(1 << 40),
        "expand": u32(2) + short("Temp") + short("") + i32(0) + f64(0) + u16("%TEMP%\\x"),
        "unknown": u32(0x12345) + short("odd") + short("a\0b") + i32(7) + f64(float("nan")) + b"\1\2\3",
    },
    # the path
    "PathsFuzz": {
        "file": u16("C:\\a\\b.tar.gz"),
        "relative": u16("..\\..\\evil.txt"),
        "share": u16("\\\\server\\share\\folder\\"),
        "drive": u16("C:"),
        "root": u16("C:\\"),
        "profile": u16(".profile"),
        "dotted-folder": u16("a.b\\c"),
        "device": u16("C:\\Saved\\ff\\..\\CON.txt"),
    },
    # room left for the name, taken count, taken names, saves, attachment name
    "AttachmentNamesFuzz": {
        "taken": b"\xff\1" + short("report.pdf") + b"\1" + u16("report.pdf"),
        "traversal": b"\xff\0\2" + u16("..\\..\\evil.txt"),
        "device": b"\xff\0\0" + u16("CON.txt"),
        "forbidden": b"\xff\0\0" + u16("a<b>:c\"d|e?f*g\t.txt.  "),
        "long-folder": bytes([20, 1]) + short("ReallyLongAttachmentName_with_extension.docx") + b"\3" +
                       u16("ReallyLongAttachmentName_with_extension.docx"),
        "surrogates": b"\xff\0\0" + u16("Rechnung \U0001F600 \ud800.pdf"),
        "superscript": b"\xff\0\1" + u16("lpt\u00b9.log"),
        # Seven characters of room: "CONxyz.txt" is shortened to the device name "CON.txt".
        "device-after-shortening": b"\7\0\0" + u16("CONxyz.txt"),
    },
    # translation, reference
    "FormatStrParserFuzz": {
        "reordered": short("%1:d und %0:s") + u16("%s and %d"),
        "ole-code": short("0x%0:.8x") + u16("OLE Exception Code: 0x%0:.8x (%0:d)"),
        "progress": short("%d %s") + u16("Processing %d of %d messages from Outlook"),
        "stars": short("%5*d %s") + u16("%-*.*f 100%% %"),
        "invalid": short("%q") + u16("%s"),
        # Format takes "*" before the value and goes on after an explicit index;
        # the parser numbers both otherwise.
        "star-width": short("%d %s") + u16("%*d %s"),
        "after-explicit-index": short("%s %d %0:s %s") + u16("%s %d %0:s %1:d"),
    },
    # cut count, block lengths - 1, the output in Windows-1252
    "ProcessOutputFuzz": {
        "lines": b"\0" + b"first\r\nsecond\nthird\rlast",
        "cr-lf-split": b"\1\5" + b"line\r\nnext\r\n",
        "ansi": b"\2\0\0" + b"caf\xe9 \x80\r\r\n\n",
        "empty": b"",
    },
    # shortcut, translation, reference
    "TranslationTypesFuzz": {
        "shortcuts": struct.pack("<H", 0x4053) + short("Ctrl+Shift+F1") + u16("Ctrl+S"),
        "format-string": struct.pack("<H", 0xA074) + short("{name} and {{literal}}") + u16("{Name} und {{w\u00f6rtlich}}"),
        "cs-template": struct.pack("<H", 0x006B) + short("[Count] items") + u16("[count] Elemente [x"),
        "install-aware": struct.pack("<H", 0x0014) + short("$a b$c$") + u16("$Product$ $Version$"),
        "caret": struct.pack("<H", 0xE02E) + short("^s") + u16("Alt+Shift+Num +"),
    },
    # the host's output
    "HostReportsFuzz": {
        "mac": u16("ProductName:\tMac OS X\nProductVersion:\t10.6.8\nBuildVersion:\t10K549\n"),
        "linux": u16("sh: 1: sw_vers: not found\n"),
        "banner": u16("\r\nMicrosoft Windows 6.1.7601\r\n\r\nZ:\\tmp>"),
        "bracketed": u16("Wine CMD Version [5.1.2600]"),
        "range": u16("version 99999.1\r\n"),
    },
    # flags (1 request, 2 log), WinInet error code, its system text, status code, status text, response headers
    "WinInetStatusFuzz": {
        "not-found": b"\3" + i32(12007) + short("The server name could not be resolved") + short("404") +
                     short("Not Found") + u16("HTTP/1.1 404 Not Found\r\nX-Test: yes\r\n\r\n"),
        "no-text": b"\0" + i32(12056) + short("") + short("599") + short("") + u16(""),
        "outside": b"\1" + i32(-2147467259) + short("  \r\n") + short("abc") + short("Weird") + u16("x"),
        "ok": b"\2" + i32(12002) + short("") + short("200") + short("OK") + u16("line 1\nline 2"),
        "line-breaks": b"\1" + i32(12029) + short("") + short("404\r\nURL = http://evil/") + short("Not\r\n\0Found") +
                       u16("HTTP/1.1 404\r\n"),
    },
    # networksetup's output for a service
    "NetworkSetupFuzz": {
        "web": u16("Enabled: Yes\nServer: proxy.example.com\nPort: 8080\nAuthenticated Proxy Enabled: 0\n"),
        "disabled": u16("Enabled: No\nServer: proxy.example.com\nPort: 8080\nAuthenticated Proxy Enabled: 0\n"),
        "no-port": u16("enabled: yes\r\nserver:\t p \r\nport: \r\n"),
        "ipv6": u16("Port: 3128\nServer: fe80::1\nEnabled: YES\n"),
        "error": u16("** Error: The parameters were not valid.\n"),
    },
    # indent, notation
    "FormResourceNotationFuzz": {
        "lines": b"\2" + u16("'a'#13#10'b'"),
        "continued": b"\2" + u16("'Can''t save'#13#10'Try again' +\r\n  'more'#$263A"),
        "list": b"\2" + u16("(\r\n  'Caption'\r\n  'CancelBtn.Caption')"),
        "list-mixed": b"\4" + u16("('a' #9'b' +\r\n 'c' '')"),
        "unterminated": b"\0" + u16("'unterminated\r\n'"),
        "surrogates": b"\2" + u16("#55357#56832'x'#65535"),
    },
}


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(ROOT, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
