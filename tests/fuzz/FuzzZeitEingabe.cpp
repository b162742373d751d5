// A time typed into the time dialog, read by the field's pattern under several regional
// settings: every text and pattern is answered without fault, an accepted time is a time
// of day, and under the patterns people give time fields a time shown in the pattern
// reads back as the same time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzHilfe.h"
#include "FuzzLocales.h"
#include "core/UEingabePruefung.h"
#include "datetime/UDatumzeit.h"

namespace {

// The patterns of time fields; any other byte takes the pattern from the input.
constexpr const char* kMuster[] = {
    "",         "hh:nn",     "h:nn", "hh:nn:ss", "hh:nn \"Uhr\"", "h:nn am/pm", "hh:nn AM/PM",
    "h:nn a/p", "h:nn ampm", "t",    "tt",       "hh.nn",         "'um' hh:nn", "hh:nn:ss.zzz",
};
constexpr std::size_t kMusterAnzahl = sizeof kMuster / sizeof kMuster[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StilleMeldungen();
    TEingabe input(data, size);
    InstallFuzzLocale(input.Byte());
    const std::uint8_t choice = input.Byte();
    const bool known = choice < kMusterAnzahl;
    const std::string pattern = known ? std::string(kMuster[choice]) : input.Text();
    const std::string typed = input.Rest();

    const std::optional<double> read = ReadTypedTime(typed, pattern);
    if (!read)
        return 0;
    FUZZ_CHECK(std::isfinite(*read) && *read >= 0.0 && *read < 1.0);
    if (!known)
        return 0;
    // What the dialog shows of the time is read as that very time again.
    const std::string shownPattern = pattern.empty() ? std::string("tt") : pattern;
    const std::string shown = DTFormatDateTime(shownPattern, *read);
    const std::optional<double> again = ReadTypedTime(shown, pattern);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(DTFormatDateTime(shownPattern, *again) == shown);
    return 0;
}
