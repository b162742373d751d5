#!/usr/bin/python3
"""The minimal Python-UNO side: COUNT .doc files from a binary .dot through one headless
LibreOffice started here on a private profile. For each document: load the template as a
template (hidden), set every bookmark's anchor text, store as Word 97, close.

Usage: uno-fill.py TEMPLATE.dot OUTFOLDER COUNT
"""
import os
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def main():
    template, out, count = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
    os.makedirs(out, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="uno-fill-")
    pipe = "unofill%d" % os.getpid()
    office = subprocess.Popen(["soffice", "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--headless",
                               "--invisible", "--nologo", "--norestore", "--accept=pipe,name=%s;urp;" % pipe])
    try:
        resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
        for _ in range(600):
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except NoConnectException:
                time.sleep(0.05)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        url = uno.systemPathToFileUrl(template)
        for i in range(count):
            doc = desktop.loadComponentFromURL(url, "_blank", 0, (prop("AsTemplate", True), prop("Hidden", True)))
            bookmarks = doc.getBookmarks()
            for name in bookmarks.getElementNames():
                bookmarks.getByName(name).getAnchor().setString("%s %d" % (name, i))
            target = uno.systemPathToFileUrl(os.path.join(out, "Invoice %d.doc" % (i + 1)))
            doc.storeToURL(target, (prop("FilterName", "MS Word 97"), prop("Overwrite", True)))
            doc.close(True)
        desktop.terminate()
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
        subprocess.run(["rm", "-rf", profile])


if __name__ == "__main__":
    main()
