#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: usage make-seeds.py SOURCE_DIR OUT_DIR.

Seeds come from the installation data (language files, configuration, example templates
and their word-processor templates), the test fixtures and a few hand-made inputs. Where
a target reads choice bytes before its data, the seeds carry them in front."""
import pathlib
import sys
import zipfile

source = pathlib.Path(sys.argv[1])
out = pathlib.Path(sys.argv[2])
data = source / "data"
examples = data / "Examples"


def write(target, name, content):
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(content if isinstance(content, bytes) else content.encode("utf-8"))


def xml_parts(package):
    """The XML parts of a package, in the order the engine lists them."""
    with zipfile.ZipFile(package) as z:
        return [(n, z.read(n)) for n in z.namelist() if len(n) > 4 and n.endswith((".xml", ".rels"))]


xml_files = sorted(data.glob("*.SPR")) + [data / "KONFIGURATION.XML"] + sorted(examples.glob("*.TXL"))
xml_files += [source / "tests" / "data" / "sample.xml"]
packages = sorted(examples.glob("*.dotx")) + sorted(examples.glob("*.ott"))

# The XML parser: every XML file of the program and every XML part of the templates.
for f in xml_files:
    write("xparser", f.name, f.read_bytes())
for p in packages:
    for n, content in xml_parts(p):
        write("xparser", f"{p.stem}-{p.suffix[1:]}-{n.replace('/', '_')}", content)

# Templates and document data: locale byte, kind byte (0 template, 1 document data), file.
for i, f in enumerate(sorted(examples.glob("*.TXL"))):
    write("dokument", f.name, bytes([i % 4, i % 2]) + f.read_bytes())

for f in sorted(data.glob("*.SPR")):
    write("sprache", f.name, f.read_bytes())

# Files in UTF-8, as other programs write them, with texts in several scripts.
utf8_template = ('<?xml version="1.0" encoding="UTF-8" ?>\r\n<Dialog>\r\n\t<Title>Заявка · Žádost · 申請</Title>\r\n'
                 '\t<WTemplate>Dvořák</WTemplate>\r\n\t<Field>\r\n\t\t<ID>Имя</ID>\r\n\t\t<Type>String</Type>\r\n'
                 '\t\t<Question>Ονοματεπώνυμο?</Question>\r\n\t\t<Default>Łódź 😀</Default>\r\n\t\t<MaxChar>8</MaxChar>\r\n'
                 '\t</Field>\r\n</Dialog>\r\n')
write("dokument", "utf8.TXL", bytes([0, 0]) + utf8_template.encode("utf-8"))
write("xparser", "utf8.TXL", utf8_template)
write("sprache", "utf8.SPR", '<?xml version="1.0" encoding="UTF-8"?>\r\n<Sprache>\r\n\t<Basics>\r\n'
      '\t\t<Open>Открыть</Open>\r\n\t\t<Cancel>キャンセル</Cancel>\r\n\t</Basics>\r\n</Sprache>\r\n')
write("konfig", "utf8.XML", '<?xml version="1.0" encoding="utf-8"?>\r\n<Konfiguration>\r\n\t<Vorgaben>\r\n'
      '\t\t<E Name="VerzeichnisDokumente">\r\n\t\t\t<Info>x</Info>\r\n\t\t\t<Wert>/home/Jiří/Dokumenty</Wert>\r\n'
      '\t\t</E>\r\n\t</Vorgaben>\r\n</Konfiguration>\r\n')
write("konfig", "KONFIGURATION.XML", (data / "KONFIGURATION.XML").read_bytes())

# The engine on whole packages: name byte (0 .dotx, 3 .ott), answer byte, package.
for i, p in enumerate(packages + sorted(examples.glob("*.dot"))):
    write("word_paket", p.name, bytes([3 if p.suffix == ".ott" else 0, i]) + p.read_bytes())
# One part replaced: template byte (0 Invoice.dotx, 1 Invoice.ott), part byte, answer byte.
for t, name in enumerate(["Invoice.dotx", "Invoice.ott"]):
    for i, (n, content) in enumerate(xml_parts(examples / name)):
        write("word_teil", f"{name}-{n.replace('/', '_')}", bytes([t, i, i]) + content)
# A field whose end marks only look alike ("w:xfldCharType", "xw:fldChar"): the field
# never ends, so a fill of the bookmark around those marks cuts nothing.
story = [n for n, _ in xml_parts(examples / "Invoice.dotx")].index("word/document.xml")
write("word_teil", "field-end-look-alike",
      bytes([0, story, 0]) + b'<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
      b'<w:body><w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> DATE </w:instrText></w:r>'
      b'<w:bookmarkStart w:id="1" w:name="A"/><w:r><w:fldChar w:xfldCharType="end"/></w:r>'
      b'<w:r><xw:fldChar w:fldCharType="end"/></w:r>'
      b'<w:bookmarkEnd w:id="1"/></w:p></w:body></w:document>')

# A damaged field whose begin mark sits inside the run of its end mark, with text beside it
# in the bookmark: the fill once walked back to that run for ever.
write("word_teil", "field-end-holds-begin",
      bytes([0, story, 0]) + b'<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
      b'<w:body><w:p><w:bookmarkStart w:id="1" w:name="A"/><w:r><w:x><w:fldChar w:fldCharType="begin"/>'
      b'<w:instrText> FORMTEXT </w:instrText></w:x><w:fldChar w:fldCharType="end"/></w:r>'
      b'<w:r><w:t>danach</w:t></w:r><w:bookmarkEnd w:id="1"/></w:p></w:body></w:document>')

# Content controls of every kind, nested, in a table, bound to a data part.
write("word_teil", "content-controls",
      bytes([0, story, 1]) + '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"><w:body>'
      '<w:sdt><w:sdtPr><w:tag w:val="Block"/></w:sdtPr><w:sdtContent><w:tbl><w:tr><w:tc><w:p>'
      '<w:sdt><w:sdtPr><w:tag w:val="A"/><w:showingPlcHdr/><w:text/></w:sdtPr><w:sdtContent><w:r><w:rPr>'
      '<w:rStyle w:val="PlaceholderText"/></w:rPr><w:t>Klicken</w:t></w:r></w:sdtContent></w:sdt>'
      '<w:sdt><w:sdtPr><w:alias w:val="B"/><w14:checkbox><w14:checked w14:val="0"/></w14:checkbox></w:sdtPr>'
      '<w:sdtContent><w:r><w:t>☐</w:t></w:r></w:sdtContent></w:sdt></w:p></w:tc></w:tr></w:tbl>'
      '</w:sdtContent></w:sdt><w:p><w:sdt><w:sdtPr><w:tag w:val="A"/><w:dropDownList>'
      '<w:listItem w:displayText="Rot" w:value="R"/></w:dropDownList></w:sdtPr><w:sdtContent><w:bookmarkStart '
      'w:id="1" w:name="A"/><w:r><w:t>Rot</w:t></w:r><w:bookmarkEnd w:id="1"/></w:sdtContent></w:sdt>'
      '<w:sdt><w:sdtPr><w:tag w:val="A"/><w:date w:fullDate="2020-01-01T00:00:00Z"><w:dateFormat w:val="dd.MM.yyyy"/>'
      '</w:date><w:dataBinding w:xpath="/a" w:storeItemID="{1}"/></w:sdtPr><w:sdtContent><w:r><w:t>01.01.2020</w:t>'
      '</w:r></w:sdtContent></w:sdt></w:p></w:body></w:document>'.encode("utf-8"))

# Dates and times: locale byte (0 German, 1 US, 2 C, 3 odd), pattern NUL text [NUL value].
dates = [
    (0, "dd.mm.yyyy", "24.12.2026"), (0, "d.m.yy", "1.2.26"), (1, "m/d/yyyy h:nn ampm", "12/31/1999 11:59 PM"),
    (0, "dddd, d. mmmm yyyy", "Freitag, 11. Dezember 2026"), (1, "mmm d, yyyy", "Dec 11, 2026"),
    (0, "hh:nn:ss.zzz", "23:59:59.999"), (1, "h:nn a/p", "5:00 a"), (2, "c", "12/11/2026 00:00:00"),
    (3, "yyyy-mm-dd", "2026-12-11"), (0, "ddddd", "11.12.2026"), (1, "tt", "5:30:00 PM"),
    (0, "'Tag' d \"im\" mmmm", "Tag 3 im Mai"), (2, "yyyymmdd", "20261211"), (3, "h.nn ampm", "1.05 nachm"),
    (0, "d. mmmm yyyy", "5. März 2024"), (0, "mmm yy", "Mär 24"), (0, "\"日付\" d.m.yyyy \"г.\"", "日付 5.3.2024 г."),
]
for i, (locale, pattern, text) in enumerate(dates):
    write("datumzeit", f"seed{i:02}", bytes([locale]) + pattern.encode("utf-8") + b"\0" + text.encode("utf-8"))
write("datumzeit", "value", bytes([1]) + b"dd.mm.yyyy hh:nn\0\0" + bytes([0, 0, 0, 0, 0xC0, 0x5C, 0xE6, 0x40]))

for i in range(8):
    write("datum_rundreise", f"seed{i}", bytes((i * 37 + k * 11) % 256 for k in range(24)))

# Typed times: locale byte, pattern byte (an index into the target's list, or 255 and a
# pattern NUL), then the text as typed.
typed = [
    (0, 4, "21:15"), (0, 4, "21:15 Uhr"), (1, 5, "9:30 AM"), (1, 5, "12:05 am"), (1, 6, "9:30 pm"),
    (0, 1, "25:00"), (0, 0, "23:59:59"), (1, 9, "5:30 PM"), (3, 8, "1.05 nachm"), (0, 12, "um 07:45"),
    (0, 1, "Now"), (1, 255, "h:nn:ss a/p\x009:05:01 p"), (0, 13, "23:59:59.999"), (2, 3, "abc"),
]
for i, (locale, choice, text) in enumerate(typed):
    write("zeit_eingabe", f"seed{i:02}", bytes([locale, choice]) + text.encode("utf-8"))

csv = [
    "ID,Name,Datum\r\n1,Anna,24.12.2026\r\n",
    "\ufeffName,Notiz\r\n\"Meier, Jörg\",\"Zeile 1\r\nZeile 2\"\r\n",
    "a,\"b \"\"c\"\"\",d\n\ne\rf",
    "\"unclosed\r\n",
    "x,\"q\"y\r\n",
]
for i, text in enumerate(csv):
    write("csv_leser", f"seed{i}", text.encode("utf-8"))
