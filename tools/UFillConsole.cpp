/*
 * Sends messages to standard error and written paths to standard output, clearing the shared
 * progress bar before each and redrawing it after.
 */
#include "tools/UFillConsole.h"

#include <iostream>

TFortschritt& Fortschritt()
{
    static TFortschritt fortschritt;
    return fortschritt;
}

std::string ConsoleText(const std::string& text)
{
    // Drops each CR that an LF follows; a lone CR stays, so "a\r\nb" gives "a\nb".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

void Report(const std::string& context, const std::string& utf8Text)
{
    Fortschritt().Clear();
    std::cerr << "tavix-fill: " << (context.empty() ? "" : context + ": ") << utf8Text << "\n";
    Fortschritt().Redraw();
}

void PrintWritten(const std::string& path)
{
    Fortschritt().Clear();
    std::cout << path << std::endl;
    Fortschritt().Redraw();
}
