#!/usr/bin/env python3
"""Cuts Debian's Noto Sans CJK down to the characters the game draws, as WOFF2 for the web build.

Usage:
  subset_fonts.py --out DIR [--font NAME]... [--noto PATH]... INPUT...
  subset_fonts.py --charset NAME INPUT...      (prints the characters NAME would hold)

INPUTs are content tables and scene files (XML). Text under <korean> goes to the Korean fonts,
text under <japanese> to the Japanese ones, every other text and attribute value to both (Hangul
only to Korean, kana only to Japanese). A fixed base set comes on top, so that typed names and
punctuation the content does not use yet still draw in our faces.

The same inputs and the same Noto files give the same bytes: the head table keeps the source
font's dates, and nothing else in the output depends on the clock or on the input order.
"""

import argparse
import io
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

# name -> (family in the Noto name table, OS/2 weight class, language)
FONTS = {
    "ko-regular": ("Noto Sans CJK KR", 400, "ko"),
    "ko-bold": ("Noto Sans CJK KR", 700, "ko"),
    "ja-regular": ("Noto Sans CJK JP", 400, "ja"),
    "ja-bold": ("Noto Sans CJK JP", 700, "ja"),
}

LANG_TAGS = {"korean": "ko", "japanese": "ja"}

# Where Debian puts Noto CJK when fontconfig cannot tell.
NOTO_DIRS = ["/usr/share/fonts/opentype/noto"]


def _ranges(*pairs):
    out = set()
    for lo, hi in pairs:
        out.update(range(lo, hi + 1))
    return out


BASE_COMMON = _ranges(
    (0x20, 0x7E),  # printable ASCII
    (0xA0, 0xA0), (0xA7, 0xA7), (0xB0, 0xB1), (0xB7, 0xB7), (0xD7, 0xD7), (0xF7, 0xF7),
    (0x2010, 0x2027),  # dashes, quotes, bullets, ellipses
    (0x2030, 0x2030), (0x2032, 0x2033), (0x203B, 0x203B),  # per mille, primes, reference mark
    (0x2190, 0x2193), (0x21D2, 0x21D2), (0x21D4, 0x21D4),  # arrows
    (0x2212, 0x2212), (0x223C, 0x223C),  # minus, tilde operator
    (0x2460, 0x2473),  # circled numbers
    (0x25A0, 0x25A1), (0x25B2, 0x25B3), (0x25BC, 0x25BD), (0x25C6, 0x25C7), (0x25CB, 0x25CB),
    (0x25CE, 0x25CF),  # squares, triangles, diamonds, circles
    (0x2605, 0x2606), (0x2640, 0x2640), (0x2642, 0x2642), (0x2660, 0x2667),
    (0x266A, 0x266A), (0x266C, 0x266D),  # stars, signs, card suits, notes
    (0x3000, 0x303F),  # CJK symbols and punctuation
    (0xFF01, 0xFF5E),  # full-width forms
    (0xFFE0, 0xFFE6),  # full-width signs
)


def _ks_x_1001_hangul():
    # The 2,350 syllables of KS X 1001 cover nearly every name a player types.
    out = set()
    for lead in range(0xB0, 0xC9):
        for trail in range(0xA1, 0xFF):
            out.add(ord(bytes([lead, trail]).decode("euc_kr")))
    return out


def _jis_level_1_kanji():
    # The 2,965 kanji of JIS X 0208 level 1 (rows 16-47): the kanji of everyday names.
    out = set()
    for lead in range(0xB0, 0xD0):
        for trail in range(0xA1, 0xFF):
            if lead == 0xCF and trail > 0xD3:  # row 47 ends early
                break
            out.add(ord(bytes([lead, trail]).decode("euc_jp")))
    return out


# What a player may type as a partner name in each display language. The name shows in talk
# bubbles and texts of both weights, so every face of the language must hold all of it: a name
# that falls back to a system font mid-sentence looks broken.
TYPED_NAMES = {
    "ko": _ranges((0x20, 0x7E)) | _ks_x_1001_hangul(),
    "ja": _ranges((0x20, 0x7E), (0x3041, 0x3096), (0x30A1, 0x30FA), (0x30FC, 0x30FC))
          | _jis_level_1_kanji(),
}

BASE = {
    "ko": BASE_COMMON | TYPED_NAMES["ko"],
    # Kana in full, small and voiced forms included, on top of the typed names.
    "ja": BASE_COMMON | TYPED_NAMES["ja"] | _ranges((0x3041, 0x3096), (0x3099, 0x30FF),
                                                     (0x31F0, 0x31FF)),
}

# Layout features left out: vertical forms would only add glyphs, and so would the other
# languages' local forms (locl), some 3,000 of them in a Japanese face, which draws Japanese only.
DROPPED_FEATURES = {"vert", "vrt2", "vkna", "vkrn", "vpal", "vhal", "valt", "locl"}


def only_for(cp):
    """The one language a character belongs to, or None when both use it."""
    if (0x1100 <= cp <= 0x11FF or 0x3130 <= cp <= 0x318F or 0xA960 <= cp <= 0xA97F
            or 0xAC00 <= cp <= 0xD7FF):
        return "ko"
    if 0x3040 <= cp <= 0x30FF or 0x31F0 <= cp <= 0x31FF or 0xFF66 <= cp <= 0xFF9F:
        return "ja"
    return None


def _add(chars, lang, text):
    if not text:
        return
    for ch in text:
        cp = ord(ch)
        if cp < 0x20 or 0x7F <= cp < 0xA0 or cp == 0xFEFF:
            continue
        if lang is not None:
            chars[lang].add(cp)
            continue
        only = only_for(cp)
        for lang_ in ("ko", "ja"):
            if only is None or only == lang_:
                chars[lang_].add(cp)


def _walk(elem, lang, chars):
    lang = LANG_TAGS.get(elem.tag, lang)
    for value in elem.attrib.values():
        _add(chars, None, value)
    _add(chars, lang, elem.text)
    for child in elem:
        _walk(child, lang, chars)
        _add(chars, lang, child.tail)


def collect(inputs):
    """Characters per language ('ko', 'ja') used by the input files, base set not included."""
    chars = {"ko": set(), "ja": set()}
    for path in inputs:
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as e:
            raise SystemExit(f"{path}: {e}")
        _walk(root, None, chars)
    return chars


def charset(name, inputs):
    lang = FONTS[name][2]
    return collect(inputs)[lang] | BASE[lang]


def _family(font):
    names = font["name"]
    return str(names.getDebugName(16) or names.getDebugName(1) or "")


def _candidates(noto):
    files = set()
    paths = list(noto)
    if not paths:
        try:
            listed = subprocess.run(["fc-list", "--format", "%{file}\n"], capture_output=True,
                                    text=True, check=False).stdout.splitlines()
        except OSError:
            listed = []
        paths = [p for p in listed if os.path.basename(p).startswith("NotoSansCJK")] + NOTO_DIRS
    for p in paths:
        if os.path.isdir(p):
            files.update(os.path.join(p, n) for n in os.listdir(p)
                         if n.startswith("NotoSansCJK") and n.endswith((".ttc", ".otf")))
        elif os.path.isfile(p):
            files.add(p)
    return sorted(files)


def find_face(family, weight, noto):
    """The Noto file and face index with this family and weight."""
    from fontTools.ttLib import TTCollection, TTFont

    for path in _candidates(noto):
        count = 1
        if path.endswith(".ttc"):
            count = len(TTCollection(path, lazy=True).fonts)
        for index in range(count):
            font = TTFont(path, fontNumber=index if path.endswith(".ttc") else -1, lazy=True)
            if _family(font) == family and font["OS/2"].usWeightClass == weight:
                font.close()
                return path, index
            font.close()
    raise SystemExit(f"no Noto face '{family}' of weight {weight} found "
                     f"(install fonts-noto-cjk or pass --noto)")


def subset(name, chars, noto):
    from fontTools import subset as ftsubset
    from fontTools.ttLib import TTFont

    family, weight, _ = FONTS[name]
    path, index = find_face(family, weight, noto)
    font = TTFont(path, fontNumber=index if path.endswith(".ttc") else -1)
    # A source without the typed names' characters would ship a game that cannot show a name.
    cmap = font.getBestCmap()
    absent = sorted(cp for cp in TYPED_NAMES[FONTS[name][2]] if cp not in cmap)
    if absent:
        shown = " ".join(f"U+{cp:04X}" for cp in absent[:20]) + (" ..." if len(absent) > 20 else "")
        raise SystemExit(f"{name}: {path} lacks {len(absent)} characters a typed name may use: "
                         f"{shown}")
    opts = ftsubset.Options()
    opts.flavor = "woff2"
    # Phones draw CJK unhinted; hints and subroutines only cost bytes after brotli.
    opts.hinting = False
    opts.desubroutinize = True
    opts.layout_features = [f for f in opts.layout_features if f not in DROPPED_FEATURES]
    opts.drop_tables = list(opts.drop_tables) + ["vhea", "vmtx", "VORG"]
    opts.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # with the license
    sub = ftsubset.Subsetter(opts)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    missing = sorted(cp for cp in chars if cp not in font.getBestCmap())
    font.flavor = "woff2"
    font.recalcTimestamp = False  # keep the source's dates: same inputs, same bytes
    out = io.BytesIO()
    font.save(out)
    return out.getvalue(), len(font.getGlyphOrder()), missing


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", help="folder for NAME.woff2 files")
    ap.add_argument("--font", action="append", choices=sorted(FONTS),
                    help="font to write (all four when not given)")
    ap.add_argument("--noto", action="append", default=[],
                    help="Noto CJK file or folder (found through fontconfig when not given)")
    ap.add_argument("--charset", choices=sorted(FONTS),
                    help="print the code points a font would hold, one U+XXXX a line, and stop")
    ap.add_argument("inputs", nargs="*", help="content tables and scene files")
    args = ap.parse_args(argv)

    if args.charset:
        for cp in sorted(charset(args.charset, args.inputs)):
            print(f"U+{cp:04X}")
        return 0
    if not args.out:
        ap.error("--out is needed")
    os.makedirs(args.out, exist_ok=True)
    used = collect(args.inputs)
    for name in args.font or sorted(FONTS):
        lang = FONTS[name][2]
        chars = used[lang] | BASE[lang]
        data, glyphs, missing = subset(name, chars, args.noto)
        target = os.path.join(args.out, name + ".woff2")
        tmp = target + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, target)
        print(f"[fonts] {name}.woff2: {len(used[lang])} characters used, {glyphs} glyphs, "
              f"{len(data) // 1024} KB")
        # Characters Noto lacks fall back to the system fonts; say which the content uses.
        lacking = [cp for cp in missing if cp in used[lang]]
        if lacking:
            print(f"[fonts] {name}: not in Noto: " + " ".join(f"U+{cp:04X}" for cp in lacking),
                  file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
