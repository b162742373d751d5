// The one crossing between the core's text (UTF-8 in std::string) and Qt's QString.
#pragma once

#include <QString>

#include <string>
#include <vector>

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

// Line breaks: the core writes CR LF (or a lone CR or LF), Qt's text controls use LF.
QString ToDisplayLines(const std::string& text);
// LF becomes CR LF.
std::string FromDisplayLines(const QString& text);

// A list of core texts as QStrings.
QStringList ToQStringList(const std::vector<std::string>& texts);
