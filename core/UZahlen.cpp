/*
 * Converts between doubles and texts without the C locale: output uses DecimalSeparator, and input
 * accepts either "." or ",". NumberToText writes up to 15 significant digits, in E notation
 * outside exponents -5..14. TryStrToFloat checks the text by hand and rebuilds it as a canonical
 * string for from_chars. FormatNumber reads a "[-]width.precision" spec and rounds half away from
 * zero through ScaledDigits.
 */
#include "core/UZahlen.h"

#include "datetime/ULocale.h"
#include "env/VControl.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

namespace {

constexpr int SignificantDigits = 15;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Moves begin past the blanks at the start of text[begin, end) and end before those at its end.
void TrimBlanks(const std::string& text, std::size_t& begin, std::size_t& end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
}

// Reads a run of digits as a count no larger than limit; false when the run is empty
// or its value exceeds the limit.
bool ReadCount(const std::string& text, std::size_t& i, int limit, int& count)
{
    const std::size_t start = i;
    count = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // The check follows each digit, so count never passes limit*10+9. With limit 99, "123"
        // reads 1, 12, then 123 and fails.
        count = count * 10 + (text[i] - '0');
        if (count > limit)
            return false;
    }
    return i > start;
}

struct TNumberFormat {
    bool LeftAlign = false;
    int Width = 0;
    int Precision = 2;
};

// The width-and-precision part of a fixed-point conversion; false for any other form.
bool ParseNumberFormat(const std::string& format, TNumberFormat& result)
{
    TNumberFormat parsed;
    std::size_t i = 0;
    if (i < format.size() && format[i] == '-') {
        parsed.LeftAlign = true;
        ++i;
    }
    // "-10.3" gives left-aligned, width 10, precision 3, and "8" gives width 8 with the default
    // precision 2. A "." without digits ("5.") or any other character fails.
    if (i < format.size() && IsDigit(format[i]) && !ReadCount(format, i, MaxNumberWidth, parsed.Width))
        return false;
    if (i < format.size() && format[i] == '.') {
        ++i;
        if (!ReadCount(format, i, MaxNumberPrecision, parsed.Precision))
            return false;
    }
    if (i != format.size())
        return false;
    result = parsed;
    return true;
}

// The value rounded to precision decimals, half away from zero, as the digits of
// round(|value| * 10^precision). Rounding starts from the shortest decimal form of the
// double, so 2.675 rounds the way it reads (2.68) and 2.5 gives 3.
std::string ScaledDigits(double magnitude, int precision)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    const std::string scientific(buffer.data(), result.ptr);
    const std::size_t e = scientific.find('e');
    // A one-digit mantissa such as "4e-03" has no "." to skip, hence e > 2.
    std::string digits = scientific.substr(0, 1) + (e > 2 ? scientific.substr(2, e - 2) : std::string());
    long exponent = 0;
    std::ignore = ReadInteger(std::string_view(scientific).substr(e + 1), exponent);  // to_chars wrote it
    // keep is how many digits lie before the cut. For 2.675 at precision 2: digits "2675",
    // exponent 0, keep 3, digits[3] is '5', so "267" becomes "268". For 0.005: digits "5",
    // exponent -3, keep 0, rounded up from empty to "1", which is 0.01.
    const long keep = exponent + 1 + precision;
    // The first digit lies two or more places past the last kept decimal, so the value rounds to
    // zero (0.0009 at precision 2).
    if (keep < 0)
        return {};
    const bool roundUp =
        static_cast<std::size_t>(keep) < digits.size() && digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep), '0');
    if (roundUp) {
        std::size_t i = digits.size();
        // The carry runs through nines. 9.995 at precision 2 gives "999", then "000", and a
        // leading '1' makes "1000", that is 10.00.
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    return digits;
}

std::string FixedText(double value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    std::string digits = value == 0.0 ? std::string() : ScaledDigits(std::fabs(value), precision);
    const std::size_t decimals = static_cast<std::size_t>(precision);
    // The digits are padded so at least one integer digit remains: "1" at precision 2 becomes
    // "001", written "0.01".
    if (digits.size() < decimals + 1)
        digits.insert(digits.begin(), decimals + 1 - digits.size(), '0');
    std::string text;
    // A minus is written only if a non-zero digit survives rounding, so -0.001 at precision 2
    // gives "0.00".
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos)
        text += '-';
    text.append(digits, 0, digits.size() - decimals);
    if (decimals > 0) {
        text += DecimalSeparator();
        text.append(digits, digits.size() - decimals, decimals);
    }
    return text;
}

// The decimal exponent of the first significant digit of a mantissa written as
// intDigits "." fracDigits, shifted by exponent.
long MagnitudeOf(const std::string& intDigits, const std::string& fracDigits, long exponent)
{
    // "123" with exponent 0 gives 2; "0" with fraction "005" gives -3.
    const std::size_t firstInt = intDigits.find_first_not_of('0');
    if (firstInt != std::string::npos)
        return static_cast<long>(intDigits.size() - firstInt) - 1 + exponent;
    const std::size_t firstFrac = fracDigits.find_first_not_of('0');
    return -static_cast<long>(firstFrac) - 1 + exponent;
}

}  // namespace

std::string IntegerToText(long long value)
{
    return std::to_string(value);
}

bool TextToInteger(const std::string& text, int& value)
{
    // Only trailing blanks and tabs are cut; an all-blank text becomes empty.
    const std::size_t end = text.find_last_not_of(" \t");
    return ReadInteger(std::string_view(text).substr(0, end == std::string::npos ? 0 : end + 1), value);
}

std::string NumberToText(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0.0)
        return "0";

    // d.dddddddddddddde[+-]x: the value correctly rounded to 15 significant digits.
    char buffer[64];
    // Precision 14 in scientific form gives 15 significant digits. 0.1+0.2 becomes
    // "3.00000000000000e-01" and, once trailing zeros are trimmed, "0.3".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                      SignificantDigits - 1);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    int exponent = 0;
    std::ignore = ReadInteger(std::string_view(scientific).substr(e + 1), exponent);  // to_chars wrote it
    digits.erase(digits.find_last_not_of('0') + 1);

    const char separator = DecimalSeparator();
    std::string text = value < 0 ? "-" : "";
    // Exponents -5..14 are written plainly: 1e-5 is "0.00001", 123.5 is "123" separator "5", 1200
    // is "12" padded to "1200"; 1e15 falls through to "1E15".
    if (exponent >= -5 && exponent < SignificantDigits) {
        if (exponent < 0) {
            text += "0";
            text += separator;
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                text += digits;
                text.append(integerDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, integerDigits);
                text += separator;
                text += digits.substr(integerDigits);
            }
        }
        return text;
    }
    // The E form uses the trimmed digits, as in 1.5e20 giving "1.5E20" and 2e-7 giving "2E-7".
    text += digits[0];
    if (digits.size() > 1) {
        text += separator;
        text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(exponent);
    return text;
}

bool TextToNumber(const std::string& text, double& value)
{
    return TryStrToFloat(text, value);
}

bool TryStrToFloat(const std::string& text, double& value)
{
    std::size_t i = 0;
    std::size_t end = text.size();
    TrimBlanks(text, i, end);
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string intDigits;
    std::string fracDigits;
    for (; i < end && IsDigit(text[i]); ++i)
        intDigits += text[i];
    // A number text never holds a thousands separator, so either mark is the decimal
    // one: answers typed or stored under the other region's separator read the same.
    if (i < end && (text[i] == '.' || text[i] == ','))
        for (++i; i < end && IsDigit(text[i]); ++i)
            fracDigits += text[i];
    // A lone sign or separator is no number; ".5" and "5." are.
    if (intDigits.empty() && fracDigits.empty())
        return false;
    long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == end || !IsDigit(text[i]))
            return false;
        for (; i < end && IsDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
        if (negativeExponent)
            exponent = -exponent;
    }
    // Any other trailing character rejects the whole text: "12abc" and "1e" are both false.
    if (i != end)
        return false;

    // The C library's reader is independent of the process locale.
    const std::string canonical =
        (intDigits.empty() ? "0" : intDigits) + "." + fracDigits + "e" + std::to_string(exponent);
    double parsed = 0.0;
    const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), parsed);
    // from_chars leaves parsed unset when out of range. A first digit at 10^0 or above means
    // overflow ("1e400" fails); below it means underflow, read as zero ("1e-400").
    if (result.ec == std::errc::result_out_of_range) {
        if (MagnitudeOf(intDigits, fracDigits, exponent) >= 0)
            return false;
        parsed = 0.0;
    } else if (result.ec != std::errc() || result.ptr != canonical.data() + canonical.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

double StrToFloatDefault(const std::string& text, double defaultValue)
{
    double value = defaultValue;
    // The text's value on success, defaultValue otherwise, whatever TryStrToFloat left in value.
    return TryStrToFloat(text, value) ? value : defaultValue;
}

std::string FormatNumber(const std::string& format, double value)
{
    TNumberFormat parsed;
    // A spec that does not parse falls back to precision 2 with no width.
    if (!ParseNumberFormat(format, parsed))
        parsed = TNumberFormat{};
    std::string text = FixedText(value, parsed.Precision);
    const std::size_t width = static_cast<std::size_t>(parsed.Width);
    // A longer text is not cut. Format "-8.3" with -3.14159 gives "-3.142" followed by two spaces.
    if (text.size() < width)
        text.insert(parsed.LeftAlign ? text.end() : text.begin(), width - text.size(), ' ');
    return text;
}
