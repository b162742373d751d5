#!/usr/bin/env python3
"""Makes what both sides of the peer comparison fill, in FOLDER:

  rows.csv          ROWS rows of answers for the Invoice example (UTF-8, RFC 4180)
  Invoice-tags.docx the Invoice example's .dotx as a docxtemplater template: the text of
                    every bookmark replaced by the tag {ID}, the main part declared a document
  answers.json      the same rows as JSON objects, for the JavaScript side

Usage: make-inputs.py EXAMPLES_FOLDER FOLDER ROWS
"""
import csv
import json
import os
import re
import sys
import zipfile

COLUMNS = ["InvoiceNo", "InvoiceDate", "Customer", "CustomerNo", "Description", "Quantity", "Notes"]


def rows(count):
    for i in range(count):
        yield {
            "InvoiceNo": "R-%05d" % i,
            "InvoiceDate": "2026-12-13",
            "Customer": "Kunde %d\nStraße %d\n10115 Berlin" % (i, i),
            "CustomerNo": "K%d" % i,
            "Description": "Beratung",
            "Quantity": str(i % 50 + 1),
            "Notes": "Danke für Ihren Auftrag.",
        }


def tag_bookmarks(xml):
    # The runs between a bookmark's start and end become one run holding the tag.
    pattern = re.compile(r'(<w:bookmarkStart w:id="(\d+)" w:name="([^"]+)"/>)(.*?)(<w:bookmarkEnd w:id="\2"/>)', re.S)
    return pattern.sub(lambda m: '%s<w:r><w:t xml:space="preserve">{%s}</w:t></w:r>%s' % (m.group(1), m.group(3), m.group(5)), xml)


def make_twin(dotx, target):
    with zipfile.ZipFile(dotx) as source, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for info in source.infolist():
            data = source.read(info.filename)
            if info.filename == "word/document.xml":
                data = tag_bookmarks(data.decode("utf-8")).encode("utf-8")
            elif info.filename == "[Content_Types].xml":
                data = data.replace(b"wordprocessingml.template.main+xml", b"wordprocessingml.document.main+xml")
            out.writestr(info.filename, data)


def main():
    examples, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    os.makedirs(folder, exist_ok=True)
    answers = list(rows(count))
    with open(os.path.join(folder, "rows.csv"), "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS)
        writer.writeheader()
        writer.writerows(answers)
    with open(os.path.join(folder, "answers.json"), "w", encoding="utf-8") as f:
        json.dump(answers, f, ensure_ascii=False)
    make_twin(os.path.join(examples, "Invoice.dotx"), os.path.join(folder, "Invoice-tags.docx"))


if __name__ == "__main__":
    main()
