#!/usr/bin/env python3
"""The floor of a batch: what any program that writes COUNT documents from one template
must at least do here: write the template's bytes COUNT times and deflate its main part
COUNT times. Usage: floor.py TEMPLATE.dotx OUTFOLDER COUNT"""
import os
import sys
import zipfile
import zlib

template = open(sys.argv[1], "rb").read()
main_part = zipfile.ZipFile(sys.argv[1]).read("word/document.xml")
out = sys.argv[2]
os.makedirs(out, exist_ok=True)
for i in range(int(sys.argv[3])):
    compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
    compressor.compress(main_part)
    compressor.flush()
    with open(os.path.join(out, "d%d.docx" % i), "wb") as f:
        f.write(template)
