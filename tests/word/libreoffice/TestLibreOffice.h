// What the LibreOffice back end's tests share: the letter in both formats, readers for
// the saved documents, a look at the processes left behind, and the world the tests run
// in. That world (a prepared profile, the fixtures and the one office most tests share)
// is set up before the first test and ended after the last; without an office every
// test skips.
#pragma once

#include "word/libreoffice/UWordLibreOffice.h"

#include "support/TestOrdner.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

extern const std::string kExamples;
extern const std::string kProgram;

// ---- Templates ---------------------------------------------------------------------------

std::string WRun(const std::string& text);
std::string WMark(int id, const std::string& name, const std::string& text);
std::string WPara(const std::string& inner);

// One letter in Office Open XML: a header and a footer, a range bookmark, a point
// bookmark, a memo, one to be emptied, one in a table cell, a cross-reference to "Name"
// and one of the word processor's hidden bookmarks.
std::string LetterDocx();

// The same letter as an OpenDocument template, with a text frame anchored to the first
// paragraph (the office keeps frame text before the body).
std::string LetterOtt();

// ---- Reading the saved documents back -----------------------------------------------------

// The text inside a bookmark of an OpenDocument part (line breaks "\n"); "<none>" when
// the bookmark is not there.
std::string OdtBookmarkText(const std::string& xml, const std::string& name);
std::string ZipPart(const std::string& file, const std::string& part);
bool HasParagraph(const std::vector<std::string>& paragraphs, const std::string& text);

// ---- Processes -----------------------------------------------------------------------------

// Whether a living process of the group is left. One that has ended and waits to be
// reaped does not count, but a killed one is a zombie before its last thread is gone.
bool GroupAlive(int group);

// The processes whose command line names the text (the offices started on a profile in
// the tests' folder).
std::vector<pid_t> ProcessesMentioning(const std::string& text);

// What a shell command writes on standard output.
std::string CommandOutput(const std::string& command);

// ---- What the tests share ---------------------------------------------------------------------

struct TWorld {
    TTestOrdner Folder;
    std::string Profile;  // prepared once, copied for every office of a test's own
    std::string Dot, Dotx, Ott;
    std::unique_ptr<TWordLibreOfficeApp> Shared;
    int Offices = 0;
    std::vector<std::unique_ptr<TEnvGuard>> Environment;

    // Options for an office of its own: a fresh copy of the profile and its own pipe.
    TLibreOfficeOptions OwnOffice();
};

// Set while an office serves the tests; null when there is none.
extern TWorld* g_world;

#define REQUIRE_OFFICE()                                                                                               \
    do {                                                                                                               \
        if (!g_world)                                                                                                  \
            GTEST_SKIP() << "LibreOffice is not installed or does not start";                                          \
    } while (false)
