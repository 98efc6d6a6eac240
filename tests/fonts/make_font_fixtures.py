#!/usr/bin/python3
"""Writes the font files that the font-discovery tests run over.

    make_font_fixtures.py OUTDIR

Everything is made here, deterministically (fixed timestamps, a fixed seed),
so the tests never depend on the machine's fonts:

  OUTDIR/faces/  one file per case of the face test, in a single directory
  OUTDIR/many/   twenty qualifying fonts and one non-font among them
  OUTDIR/drawing/kel-drawing.ttf  a qualifying face with a glyph for every
                 text the config tool draws and the game texts of its drawing
                 tests, for those tests where no Japanese font is installed
                 (Wine)
  OUTDIR/stamp   written last: the tree is complete
"""
import os
import random
import shutil
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_classes

JAPANESE = 0x0411
ENGLISH = 0x0409
# 2001-01-01, in seconds since 1904: a fixed head.created / head.modified.
FIXED_TIME = 3061152000


def build_face(names, unicode_cmap=True):
    """A glyf-based face with one glyph "A".

    names: (string, nameID, platformID, platEncID, langID) records.
    unicode_cmap: a Windows Unicode cmap, or else only a Mac Roman one.
    """
    fb = FontBuilder(1000, isTTF=True)
    fb.updateHead(created=FIXED_TIME, modified=FIXED_TIME)
    fb.setupGlyphOrder([".notdef", "A"])
    if unicode_cmap:
        fb.setupCharacterMap({0x41: "A"})
    else:
        sub = cmap_classes[6](6)
        sub.platformID, sub.platEncID, sub.language = 1, 0, 0
        sub.cmap = {0x41: "A"}
        cmap = fb.font["cmap"] = newTable("cmap")
        cmap.tableVersion = 0
        cmap.tables = [sub]
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((300, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "A": pen.glyph()})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "A": (600, 100)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({}, windows=False, mac=False)
    for string, name_id, platform, encoding, lang in names:
        fb.font["name"].setName(string, name_id, platform, encoding, lang)
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    return fb.font


def english(family):
    return [(family, 1, 3, 1, ENGLISH), ("Regular", 2, 3, 1, ENGLISH)]


def japanese_face(family):
    return build_face(english(family) + [("ケルモア", 1, 3, 1, JAPANESE)])


# Plain text; FreeType opens it as a bitmap face (not SFNT) with a Unicode map.
BDF = """STARTFONT 2.1
FONT -kel-fixture-medium-r-normal--8-80-75-75-c-80-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 8 8 0 0
STARTPROPERTIES 4
FAMILY_NAME "Kel Bitmap"
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
DEFAULT_CHAR 65
ENDPROPERTIES
CHARS 1
STARTCHAR A
ENCODING 65
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 8 0 0
BITMAP
18
24
42
42
7E
42
42
00
ENDCHAR
ENDFONT
"""


def write_faces(out):
    os.makedirs(out)

    def save(name, font):
        font.save(os.path.join(out, name))

    save("jp.ttf", japanese_face("Kel Japanese"))
    save("no_jp.ttf", build_face(english("Kel English")))
    # The Japanese record on the Macintosh platform, under a name ID that is
    # not a family name: the language alone decides.
    save("mac_jp.ttf", build_face(english("Kel Mac Japanese") +
                                  [("Kel version 1", 5, 1, 0, JAPANESE)]))
    save("jp_no_unicode.ttf",
         build_face(english("Kel No Unicode") + [("ケルモア", 1, 3, 1, JAPANESE)],
                    unicode_cmap=False))
    # No family name of any kind (IDs 1, 16, 21): FreeType reports none.
    save("no_family.ttf", build_face([("Kel Nameless", 4, 3, 1, ENGLISH),
                                      ("ケルモア", 4, 3, 1, JAPANESE)]))

    first = TTCollection()
    first.fonts = [japanese_face("Kel Collection First"),
                   build_face(english("Kel Collection Second"))]
    first.save(os.path.join(out, "first_face.ttc"))
    second = TTCollection()
    second.fonts = [build_face(english("Kel Latin First")),
                    japanese_face("Kel Japanese Second")]
    second.save(os.path.join(out, "second_face.ttc"))

    with open(os.path.join(out, "bitmap.ttf"), "w", encoding="ascii") as f:
        f.write(BDF)
    with open(os.path.join(out, "random.ttf"), "wb") as f:
        f.write(random.Random(5).randbytes(4096))
    # A qualifying face under a name that is not a candidate.
    save("plain.otf", japanese_face("Kel Not A Candidate"))
    # A directory named like a font; the face inside is found by the walk.
    os.makedirs(os.path.join(out, "folder.ttf"))
    save(os.path.join("folder.ttf", "nested.ttf"), japanese_face("Kel Nested"))


# The Japanese texts of the config tool's interface (tool/kelconf/menu_drawing.cpp).
TOOL_JAPANESE = ("Kelmor 設定ツール 英語 日本語 言語 フォント Aボタン Bボタン Cボタン Dボタン "
                 "Eボタン 上ボタン 右ボタン 下ボタン 左ボタン 終了ボタン 保存しました 軸設定1 軸設定2 "
                 "保存に失敗しました")
# The game's texts of the drawing tests (tests/tool/test_drawing.cpp) and the
# ellipsis that ends a cut label.
DRAWING_TEST_TEXTS = "迷路デュエル 決定 \u2026"


def drawing_face():
    """A face that draws every printable ASCII character and every character
    of the tool's Japanese texts as a solid box, each of its own width and
    height, so that different texts leave different ink."""
    chars = sorted(set(chr(c) for c in range(0x21, 0x7F)) | set(TOOL_JAPANESE + DRAWING_TEST_TEXTS) - {" "})
    fb = FontBuilder(1000, isTTF=True)
    fb.updateHead(created=FIXED_TIME, modified=FIXED_TIME)
    names = [".notdef", "space"] + ["u%04X" % ord(c) for c in chars]
    fb.setupGlyphOrder(names)
    cmap = {0x20: "space"}
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (500, 0), "space": (400, 0)}
    for c in chars:
        code = ord(c)
        width = 250 + (code * 37) % 450
        height = 350 + (code * 53) % 400
        pen = TTGlyphPen(None)
        pen.moveTo((50, 0))
        pen.lineTo((50, height))
        pen.lineTo((50 + width, height))
        pen.lineTo((50 + width, 0))
        pen.closePath()
        name = "u%04X" % code
        cmap[code] = name
        glyphs[name] = pen.glyph()
        metrics[name] = (width + 150, 50)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({}, windows=False, mac=False)
    for string, name_id, platform, encoding, lang in english("Kel Drawing") + [("ケルモア描画", 1, 3, 1, JAPANESE)]:
        fb.font["name"].setName(string, name_id, platform, encoding, lang)
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    return fb.font


def write_many(out):
    os.makedirs(out)
    for i in range(1, 21):
        japanese_face("Kel Many %02d" % i).save(os.path.join(out, "many_%02d.ttf" % i))
    with open(os.path.join(out, "many_03a.ttf"), "wb") as f:
        f.write(random.Random(3).randbytes(1024))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_font_fixtures.py OUTDIR")
    out = sys.argv[1]
    partial = out + ".partial"
    shutil.rmtree(partial, ignore_errors=True)
    write_faces(os.path.join(partial, "faces"))
    write_many(os.path.join(partial, "many"))
    os.makedirs(os.path.join(partial, "drawing"))
    drawing_face().save(os.path.join(partial, "drawing", "kel-drawing.ttf"))
    with open(os.path.join(partial, "stamp"), "w", encoding="ascii") as f:
        f.write("complete\n")
    shutil.rmtree(out, ignore_errors=True)
    os.rename(partial, out)


if __name__ == "__main__":
    main()
