/*
 * Converts text between std::string UTF-8 and QString, turning CR LF and lone CR into LF for Qt
 * and LF back into CR LF.
 */
#include "dialogs/UQtText.h"

#include <QStringList>

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string FromQString(const QString& text)
{
    return text.toStdString();
}

QString ToDisplayLines(const std::string& text)
{
    QString lines = ToQString(text);
    // CR LF must go first, or its CR would become a second LF.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

std::string FromDisplayLines(const QString& text)
{
    QString lines = text;
    // A lone CR of the core comes back as CR LF.
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQString(lines);
}

QStringList ToQStringList(const std::vector<std::string>& texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        list.append(ToQString(text));
    return list;
}
