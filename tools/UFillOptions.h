// The command line of tavix-fill: what it is asked to do, and its exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "word/UWordAdapter.h"

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

extern const char* const kUsage;
extern const char* const kHelp;

enum class TModus { Files, Csv, ListBookmarks, Help };

struct TOptionen {
    TModus Modus = TModus::Files;
    std::vector<std::string> Inputs;
    std::string Csv;
    std::string WordTemplate;
    std::optional<std::string> Output;
    std::optional<TWordBackend> Backend;  // unset: each template's format decides
    bool Pdf = false;                     // a PDF of each document too
    bool PdfOnly = false;                 // only the PDF
};

// Reads the arguments; false with the complaint for a usage error.
bool ParseArguments(int argc, char** argv, TOptionen& options, std::string& problem);
