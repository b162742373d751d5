/*
 * Turns what the C library reports about a locale into process-wide date and time settings, kept
 * behind two mutexes and one atomic character. ReadLocaleSource or CLocaleSource gives a
 * TLocaleSource in the locale's own codeset. SettingsFromSource converts its texts to UTF-8 with
 * iconv, parses its strftime formats into literal and conversion items with TStrftimeReader, and
 * writes those items out as patterns, falling back to the C locale's value group by group.
 * InstallLocaleSettings then replaces the stored date part, the time part and the decimal
 * separator, each on its own. The stored parts are function-local statics that start with the C
 * locale's settings on first use.
 */
#include "datetime/ULocale.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <optional>
#include <vector>

// Within this file each mutex is taken alone, never while the other is held.
std::mutex DateSettingsLock;
std::mutex TimeSettingsLock;

namespace {

// Kept apart from the two parts so DecimalSeparator can read it without a lock;
// InstallLocaleSettings writes it after both parts are swapped.
std::atomic<char> g_decimalSeparator{'.'};

TDateSettings& DateStorage()
{
    // Built on the first call from the C locale's settings, and C++ runs this initialisation once
    // even when threads race; whichever function touches it first, a reader or
    // InstallLocaleSettings, pays for the conversion.
    static TDateSettings settings = DefaultLocaleSettings().Date;
    return settings;
}

TTimeSettings& TimeStorage()
{
    static TTimeSettings settings = DefaultLocaleSettings().Time;
    return settings;
}

// ---- Encoding -------------------------------------------------------------------

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAscii(const std::string& text)
{
    for (const unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// The text in UTF-8, or nothing when the codeset is unknown or the text is not in it.
std::optional<std::string> ToUtf8(const std::string& text, const std::string& codeset)
{
    // Pure ASCII is returned unchanged, so the C locale's texts need neither iconv nor a known
    // codeset.
    if (IsAscii(text))
        return text;
    if (codeset.empty())
        return std::nullopt;
    // Every failure (unknown codeset, invalid or incomplete sequence) yields nullopt, which
    // callers turn into the C locale's value.
    iconv_t cd = iconv_open("UTF-8", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string input = text;
    std::string output(4 * text.size() + 4, '\0');  // a byte gives at most four
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t converted = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    // A reported error and unconverted input left over both reject the whole text, so nothing is
    // returned half converted.
    if (converted == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    // outLeft counts the unused tail of the buffer; cutting it leaves exactly the converted bytes.
    output.resize(output.size() - outLeft);
    return output;
}

template <std::size_t N>
std::optional<std::array<std::string, N>> NamesToUtf8(const std::array<std::string, N>& names,
                                                      const std::string& codeset)
{
    std::array<std::string, N> result;
    for (std::size_t i = 0; i < N; ++i) {
        auto converted = ToUtf8(names[i], codeset);
        // One name that fails or converts to nothing rejects the whole array, so the caller takes
        // the C locale's names for the group instead of mixing two sets.
        if (!converted || converted->empty())
            return std::nullopt;
        result[i] = std::move(*converted);
    }
    return result;
}

// ---- strftime formats ------------------------------------------------------------

struct TFormatItem {
    // Literal items hold a run of plain text; conversion items hold one letter and whether the '-'
    // flag asked for no padding.
    bool Literal = true;
    std::string Text;     // literal text
    char Conversion = 0;  // strftime conversion letter
    bool NoPadding = false;
};

// Parses a strftime format into a flat list of items, expanding composite conversions in place. It
// keeps a reference to the source for %r, %x and %X, so the source must outlive the reader; Read
// may be called repeatedly, each call starting from an empty list and returning a copy.
class TStrftimeReader {
public:
    explicit TStrftimeReader(const TLocaleSource& source) : FSource(source) {}

    std::vector<TFormatItem> Read(const std::string& format)
    {
        items_.clear();
        Append(format, 0);
        return items_;
    }

private:
    const TLocaleSource& FSource;
    std::vector<TFormatItem> items_;

    void AddLiteral(char c)
    {
        // Adjacent literal characters merge into one item, so "%d. %m" yields three items: d, ".
        // ", m.
        if (items_.empty() || !items_.back().Literal)
            items_.push_back(TFormatItem{});
        items_.back().Text += c;
    }

    void Append(const std::string& format, int depth)
    {
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '%') {
                AddLiteral(format[i]);
                continue;
            }
            bool noPadding = false;
            // Only the '-' flag is kept; other flags, any width and E or O are skipped, so "%-d"
            // gives an unpadded day and "%Ey" reads as plain y.
            ++i;
            // GNU flags, a field width and the E and O modifiers.
            while (i < format.size() && std::strchr("_-0^#", format[i]) != nullptr) {
                noPadding = noPadding || format[i] == '-';
                ++i;
            }
            while (i < format.size() && IsAsciiDigit(format[i]))
                ++i;
            while (i < format.size() && (format[i] == 'E' || format[i] == 'O'))
                ++i;
            // A '%' at the very end, or followed only by flags, width or modifiers, ends the parse
            // and is dropped.
            if (i >= format.size())
                return;
            AppendConversion(format[i], noPadding, depth);
        }
    }

    void AppendConversion(char conversion, bool noPadding, int depth)
    {
        // Composite conversions stand for other formats; a locale that names one inside
        // itself must not send the reader round in circles.
        const char* composite = nullptr;
        switch (conversion) {
        case 'D': composite = "%m/%d/%y"; break;
        case 'F': composite = "%Y-%m-%d"; break;
        case 'R': composite = "%H:%M"; break;
        case 'T': composite = "%H:%M:%S"; break;
        case 'r': composite = FSource.TimeFormatAmPm.c_str(); break;
        case 'x': composite = FSource.DateFormat.c_str(); break;
        case 'X': composite = FSource.TimeFormat.c_str(); break;
        case 'c': composite = "%x %X"; break;
        case '%': AddLiteral('%'); return;
        case 'n':
        case 't': AddLiteral(' '); return;
        default: break;
        }
        if (composite != nullptr) {
            // depth is 0 for the top format, so at most four nested levels are expanded and a
            // deeper composite adds nothing; flags written on a composite are ignored.
            if (depth < 4)
                Append(composite, depth + 1);
            return;
        }
        // Any other letter becomes a conversion item, even one with no counterpart;
        // ConversionPattern turns those into empty text later.
        TFormatItem item;
        item.Literal = false;
        item.Conversion = conversion;
        item.NoPadding = noPadding;
        items_.push_back(item);
    }
};

std::string ConversionPattern(const TFormatItem& item)
{
    switch (item.Conversion) {
    // No padding maps to one letter and padding to two; %e, which strftime pads with a space, maps
    // to the single letter.
    case 'd': return item.NoPadding ? "d" : "dd";
    case 'e': return "d";
    case 'm': return item.NoPadding ? "M" : "MM";
    case 'b':
    case 'h': return "MMM";
    case 'B': return "MMMM";
    case 'a': return "ddd";
    case 'A': return "dddd";
    case 'y':
    case 'g': return "yy";
    case 'Y':
    case 'G': return "yyyy";
    case 'H':
    case 'I': return item.NoPadding ? "h" : "hh";
    case 'k':
    case 'l': return "h";
    case 'M': return item.NoPadding ? "m" : "mm";
    case 'S': return item.NoPadding ? "s" : "ss";
    case 'p':
    case 'P': return "ampm";
    default: return {};  // no counterpart (time zone, day of year, week number, ...)
    }
}

// The first separator character between two conversions, or the fallback.
char SeparatorOf(const std::vector<TFormatItem>& items, char fallback)
{
    // Only a literal with a conversion on both sides counts. Example: "%d.%m.%Y" gives d, ".", m,
    // ".", Y and returns '.'.
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        if (!items[i].Literal || items[i - 1].Literal || items[i + 1].Literal)
            continue;
        // Spaces, letters, digits and bytes of multibyte characters are skipped, so "%H h %M"
        // yields the fallback.
        for (const char c : items[i].Text)
            if (c != ' ' && static_cast<unsigned char>(c) < 0x80 && !IsAsciiLetter(c) && !IsAsciiDigit(c))
                return c;
    }
    return fallback;
}

// Wraps a run that must be quoted. Each piece is wrapped in the quote character it
// does not contain, and two neighbouring pieces never share a quote character, so the
// checker cannot read them as one piece with a doubled quote.
std::string QuotedRun(const std::string& run)
{
    std::string pattern;
    std::size_t start = 0;
    while (start < run.size()) {
        // Example: for a"b'c the first piece stops before the single quote and becomes 'a"b', then
        // 'c becomes "'c". The longer stretch is taken, which is never empty because one character
        // cannot be both quotes; an empty run gives an empty string.
        const std::size_t withoutDouble = std::min(run.find('"', start), run.size()) - start;
        const std::size_t withoutSingle = std::min(run.find('\'', start), run.size()) - start;
        const char quote = withoutDouble >= withoutSingle ? '"' : '\'';
        const std::size_t length = std::max(withoutDouble, withoutSingle);
        pattern += quote + run.substr(start, length) + quote;
        start += length;
    }
    return pattern;
}

std::string LiteralPattern(const std::string& text, char dateSeparator, char timeSeparator)
{
    std::string pattern;
    std::string run;
    for (const char c : text) {
        // Letters and quotes are always quoted; '/' and ':' stay bare only when they equal the
        // separator found in the source's date or time format. Any other character ends the run
        // and is copied bare, so " h" becomes a space followed by h in double quotes.
        if (IsAsciiLetter(c) || c == '"' || c == '\'' || (c == '/' && dateSeparator != '/') ||
            (c == ':' && timeSeparator != ':')) {
            run += c;
            continue;
        }
        pattern += QuotedRun(run);
        run.clear();
        pattern += c;
    }
    return pattern + QuotedRun(run);
}

std::string ItemsToPattern(const std::vector<TFormatItem>& items, char dateSeparator, char timeSeparator)
{
    std::string pattern;
    for (const auto& item : items)
        pattern += item.Literal ? LiteralPattern(item.Text, dateSeparator, timeSeparator) : ConversionPattern(item);
    return pattern;
}

std::vector<TFormatItem> WithoutSeconds(std::vector<TFormatItem> items)
{
    // Each erase invalidates the iterators, so the search restarts from the front until no seconds
    // item is left.
    const auto isSeconds = [](const TFormatItem& item) { return !item.Literal && item.Conversion == 'S'; };
    for (auto it = std::find_if(items.begin(), items.end(), isSeconds); it != items.end();
         it = std::find_if(items.begin(), items.end(), isSeconds)) {
        // The separator belongs to the seconds: the one before them, else the one after.
        auto first = it;
        auto last = it + 1;
        // Example: H, ":", M, ":", S loses the last ":" and S, leaving H, ":", M; a leading S
        // loses the literal after it. The whole literal item goes, however long.
        if (it != items.begin() && (it - 1)->Literal)
            first = it - 1;
        else if (last != items.end() && last->Literal)
            ++last;
        items.erase(first, last);
    }
    return items;
}

std::optional<std::string> SourceText(const std::string& text, const TLocaleSource& source)
{
    return ToUtf8(text, source.Codeset);
}

TLocaleSource SourceInUtf8(const TLocaleSource& source, const TLocaleSource& fallback)
{
    // Only the three formats are converted here, each falling back to the C locale's format on its
    // own. The other fields keep their raw bytes, which is why SettingsFromSource converts those
    // from rawSource.
    TLocaleSource result = source;
    result.Codeset = "UTF-8";
    const auto format = [&](const std::string& text, const std::string& other) {
        auto converted = SourceText(text, source);
        return converted ? *converted : other;
    };
    result.DateFormat = format(source.DateFormat, fallback.DateFormat);
    result.TimeFormat = format(source.TimeFormat, fallback.TimeFormat);
    result.TimeFormatAmPm = format(source.TimeFormatAmPm, fallback.TimeFormatAmPm);
    return result;
}

// The long date in the order of the short date's day, month and year.
std::string LongDatePattern(const std::vector<TFormatItem>& dateItems, char dateSeparator)
{
    // Only the first day and the first month conversion count; the year's position is not looked
    // at and the year ends every result.
    int dayAt = -1;
    int monthAt = -1;
    for (std::size_t i = 0; i < dateItems.size(); ++i) {
        const char c = dateItems[i].Literal ? 0 : dateItems[i].Conversion;
        if ((c == 'd' || c == 'e') && dayAt < 0)
            dayAt = static_cast<int>(i);
        if ((c == 'm' || c == 'b' || c == 'B' || c == 'h') && monthAt < 0)
            monthAt = static_cast<int>(i);
    }
    // Month before day gives the month-first form, as "%m/%d/%y" does; otherwise, also when no day
    // or month is found, the day comes first, e.g. "%d.%m.%Y" gives "dddd, d. MMMM yyyy".
    if (monthAt >= 0 && dayAt > monthAt)
        return "dddd, MMMM d, yyyy";
    return dateSeparator == '.' ? "dddd, d. MMMM yyyy" : "dddd, d MMMM yyyy";
}

}  // namespace

void InstallLocaleSettings(const TLocaleSettings& settings)
{
    {
        // Each part is assigned under its own lock, released before the next is taken.
        std::lock_guard lock(DateSettingsLock);
        DateStorage() = settings.Date;
    }
    {
        std::lock_guard lock(TimeSettingsLock);
        TimeStorage() = settings.Time;
    }
    g_decimalSeparator = settings.DecimalSeparator;
}

TLocaleSettings CurrentLocaleSettings()
{
    TLocaleSettings settings;
    settings.DecimalSeparator = g_decimalSeparator;
    // The parts are copied one after the other, so the copy can pair a part from before with a
    // part from after a concurrent install.
    ReadDateSettings([&](const TDateSettings& date) { settings.Date = date; });
    ReadTimeSettings([&](const TTimeSettings& time) { settings.Time = time; });
    return settings;
}

char DecimalSeparator()
{
    return g_decimalSeparator;
}

void ReadDateSettings(const std::function<void(const TDateSettings&)>& reader)
{
    TDateSettings& settings = DateStorage();  // initialised outside the lock
    std::lock_guard lock(DateSettingsLock);
    // The reference is to the stored part itself and is guarded only while reader runs.
    reader(settings);
}

void ReadTimeSettings(const std::function<void(const TTimeSettings&)>& reader)
{
    TTimeSettings& settings = TimeStorage();
    std::lock_guard lock(TimeSettingsLock);
    reader(settings);
}

TLocaleSource CLocaleSource()
{
    TLocaleSource source;
    // The ASCII codeset; every text here is ASCII, so ToUtf8 returns it without calling iconv.
    source.Codeset = "ANSI_X3.4-1968";
    source.DecimalPoint = ".";
    source.DateFormat = "%m/%d/%y";
    source.TimeFormat = "%H:%M:%S";
    source.TimeFormatAmPm = "%I:%M:%S %p";
    source.AmText = "AM";
    source.PmText = "PM";
    source.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    source.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
    source.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    source.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return source;
}

TLocaleSource ReadLocaleSource()
{
    // Switches the whole process to the environment's locale before any nl_langinfo call; the
    // switch stays in effect afterwards.
    std::setlocale(LC_ALL, "");
    TLocaleSource source;
    // nl_langinfo returns static storage that a later call may overwrite, so each result is copied
    // into a string at once.
    source.Codeset = nl_langinfo(CODESET);
    const std::lconv* conventions = std::localeconv();
    source.DecimalPoint =
        conventions != nullptr && conventions->decimal_point != nullptr ? conventions->decimal_point : ".";
    source.DateFormat = nl_langinfo(D_FMT);
    source.TimeFormat = nl_langinfo(T_FMT);
    source.TimeFormatAmPm = nl_langinfo(T_FMT_AMPM);
    source.AmText = nl_langinfo(AM_STR);
    source.PmText = nl_langinfo(PM_STR);
    static constexpr nl_item shortMonths[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                                ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item longMonths[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                               MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    // ABDAY_1 and DAY_1 are Sunday, matching the Sunday-first arrays.
    static constexpr nl_item shortDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    static constexpr nl_item longDays[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    for (int i = 0; i < 12; ++i) {
        source.ShortMonthNames[i] = nl_langinfo(shortMonths[i]);
        source.LongMonthNames[i] = nl_langinfo(longMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        source.ShortDayNames[i] = nl_langinfo(shortDays[i]);
        source.LongDayNames[i] = nl_langinfo(longDays[i]);
    }
    return source;
}

std::string StrftimeToPattern(const std::string& format, const TLocaleSource& source, bool withSeconds)
{
    TStrftimeReader reader(source);
    // Separators come from the source's date and time formats, not from format, so a literal '/'
    // in any converted format is quoted unless the date format itself separates with '/'.
    const char dateSeparator = SeparatorOf(reader.Read(source.DateFormat), '/');
    const char timeSeparator = SeparatorOf(reader.Read(source.TimeFormat), ':');
    auto items = reader.Read(format);
    if (!withSeconds)
        items = WithoutSeconds(std::move(items));
    return ItemsToPattern(items, dateSeparator, timeSeparator);
}

TLocaleSettings SettingsFromSource(const TLocaleSource& rawSource)
{
    const TLocaleSource fallback = CLocaleSource();
    const TLocaleSource source = SourceInUtf8(rawSource, fallback);
    TLocaleSettings settings;

    const auto decimal = SourceText(rawSource.DecimalPoint, rawSource);
    // One byte that is not a digit is accepted; an empty or multi-byte separator, or a failed
    // conversion, gives '.'.
    settings.DecimalSeparator = decimal && decimal->size() == 1 && !IsAsciiDigit((*decimal)[0]) ? (*decimal)[0] : '.';

    TStrftimeReader reader(source);
    // Parsed here for the separators and the day and month order; StrftimeToPattern parses the
    // formats again for the patterns.
    const auto dateItems = reader.Read(source.DateFormat);
    const auto timeItems = reader.Read(source.TimeFormat);
    settings.Date.DateSeparator = SeparatorOf(dateItems, '/');
    settings.Time.TimeSeparator = SeparatorOf(timeItems, ':');

    settings.Date.ShortDateFormat = StrftimeToPattern(source.DateFormat, source);
    settings.Date.LongDateFormat = LongDatePattern(dateItems, settings.Date.DateSeparator);
    settings.Time.LongTimeFormat = StrftimeToPattern(source.TimeFormat, source);
    settings.Time.ShortTimeFormat = StrftimeToPattern(source.TimeFormat, source, false);
    // An empty pattern means nothing survived the conversion, as with a format of only %j; the C
    // locale's format is used then.
    if (settings.Date.ShortDateFormat.empty())
        settings.Date.ShortDateFormat = StrftimeToPattern(fallback.DateFormat, fallback);
    // A time format of only %S leaves the short form empty; both forms are then replaced together
    // so they still come from the same format.
    if (settings.Time.LongTimeFormat.empty() || settings.Time.ShortTimeFormat.empty()) {
        settings.Time.LongTimeFormat = StrftimeToPattern(fallback.TimeFormat, fallback);
        settings.Time.ShortTimeFormat = StrftimeToPattern(fallback.TimeFormat, fallback, false);
    }

    const auto am = ToUtf8(rawSource.AmText, rawSource.Codeset);
    const auto pm = ToUtf8(rawSource.PmText, rawSource.Codeset);
    // AM and PM are taken as a pair: if either fails, both are the C locale's texts. Empty texts
    // pass here, unlike names.
    settings.Time.AmText = am && pm ? *am : fallback.AmText;
    settings.Time.PmText = am && pm ? *pm : fallback.PmText;

    // Generic, so one lambda serves the 12- and 7-element arrays.
    const auto orFallback = [&](auto converted, const auto& other) { return converted ? *converted : other; };
    settings.Date.ShortMonthNames =
        orFallback(NamesToUtf8(rawSource.ShortMonthNames, rawSource.Codeset), fallback.ShortMonthNames);
    settings.Date.LongMonthNames =
        orFallback(NamesToUtf8(rawSource.LongMonthNames, rawSource.Codeset), fallback.LongMonthNames);
    settings.Time.ShortDayNames =
        orFallback(NamesToUtf8(rawSource.ShortDayNames, rawSource.Codeset), fallback.ShortDayNames);
    settings.Time.LongDayNames =
        orFallback(NamesToUtf8(rawSource.LongDayNames, rawSource.Codeset), fallback.LongDayNames);
    return settings;
}

TLocaleSettings DefaultLocaleSettings()
{
    // Goes through the same conversion as a real locale; every C text is ASCII, so no group falls
    // back.
    return SettingsFromSource(CLocaleSource());
}

void InitLocaleSettings()
{
    // Changes the process locale through ReadLocaleSource, then installs part by part; run it
    // before other threads read the settings.
    InstallLocaleSettings(SettingsFromSource(ReadLocaleSource()));
}
