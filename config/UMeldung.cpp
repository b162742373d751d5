/*
 * Routes MsgDlg and StockMessage to one process-wide TMeldungsZiel that SetMeldungsZiel swaps in,
 * and writes the text to standard error when none is installed. Each button maps to its result
 * code and caption name through one table indexed by the button's enum value. FormatMsg and
 * MsgPlaceholders share one scanner, WalkPattern, which splits a pattern into literal runs and
 * argument slots, so both number placeholders the same way. FormatMsg fills the slots from its
 * arguments, while MsgPlaceholders only collects their indexes.
 */
#include "config/UMeldung.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

// Not owned here; null selects the standard-error fallback in MsgDlg and StockMessage.
TMeldungsZiel* g_meldungsZiel = nullptr;

struct TButtonInfo {
    const char* Name;
    int Result;
};

// Indexed by the TMsgButton code, so the rows must stay in the enum's order.
constexpr std::array<TButtonInfo, kMsgButtonCount> kButtons{{
    {"Yes", mrYes},
    {"No", mrNo},
    {"OK", mrOk},
    {"Cancel", mrCancel},
    {"Abort", mrAbort},
    {"Retry", mrRetry},
    {"Ignore", mrIgnore},
    {"All", mrAll},
    {"NoToAll", mrNoToAll},
    {"YesToAll", mrYesToAll},
    {"Help", mrNone},
}};

// One placeholder or literal run of a message pattern, as FormatMsg and
// MsgPlaceholders read it. Calls back with (literal, -1) or ("", argument index).
template <typename Sink>
void WalkPattern(std::string_view pattern, Sink&& sink)
{
    // The index a plain "%s" takes; each placeholder sets it to its own index plus one.
    int next = 0;
    std::size_t literalStart = 0;
    std::size_t i = 0;
    // Emits the pending literal run only when it is non-empty, so adjacent placeholders produce no
    // empty literal calls.
    auto flush = [&](std::size_t end) {
        if (end > literalStart)
            sink(pattern.substr(literalStart, end - literalStart), -1);
    };
    while (i < pattern.size()) {
        if (pattern[i] != '%') {
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            flush(i);
            sink("%", -1);
            i += 2;
            literalStart = i;
            continue;
        }
        std::size_t j = i + 1;
        int index = next;
        std::size_t digits = j;
        long explicitIndex = 0;
        // The cap keeps explicitIndex small: "%12345:s" stops after "1234", the next character '5'
        // is no ':', and the whole sequence stays literal text.
        while (digits < pattern.size() && pattern[digits] >= '0' && pattern[digits] <= '9' && explicitIndex < 1000) {
            explicitIndex = explicitIndex * 10 + (pattern[digits] - '0');
            ++digits;
        }
        // Digits count as an index only when a ':' follows, so "%3s" is no placeholder: j stays on
        // the '3'.
        if (digits > j && digits < pattern.size() && pattern[digits] == ':') {
            index = static_cast<int>(explicitIndex);
            j = digits + 1;
        }
        // For "a%1:s b%s" the sink gets ("a",-1), ("",1), (" b",-1), ("",2).
        if (j < pattern.size() && pattern[j] == 's') {
            flush(i);
            sink(std::string_view(), index);
            next = index + 1;
            i = j + 1;
            literalStart = i;
            continue;
        }
        ++i;  // not a placeholder: the percent sign stays literal text
    }
    flush(pattern.size());
}

}  // namespace

int MsgButtonResult(TMsgButton button)
{
    return kButtons[static_cast<std::size_t>(button)].Result;
}

const char* MsgButtonName(TMsgButton button)
{
    return kButtons[static_cast<std::size_t>(button)].Name;
}

const char* MsgKindTitleKey(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Warning: return "Warning";
    case TMsgKind::Error: return "Error";
    case TMsgKind::Information: return "Information";
    case TMsgKind::Confirmation: return "Confirmation";
    case TMsgKind::Custom: break;
    }
    return "";
}

TMsgButton MsgDefaultButton(TMsgButtons buttons)
{
    if (buttons.Contains(TMsgButton::OK))
        return TMsgButton::OK;
    if (buttons.Contains(TMsgButton::Yes))
        return TMsgButton::Yes;
    return TMsgButton::Retry;
}

TMsgButton MsgCancelButton(TMsgButtons buttons)
{
    if (buttons.Contains(TMsgButton::Cancel))
        return TMsgButton::Cancel;
    if (buttons.Contains(TMsgButton::No))
        return TMsgButton::No;
    return TMsgButton::OK;
}

TMeldungsZiel* SetMeldungsZiel(TMeldungsZiel* target)
{
    return std::exchange(g_meldungsZiel, target);
}

TMeldungsZiel* MeldungsZiel()
{
    return g_meldungsZiel;
}

int MsgDlg(const std::string& text, TMsgKind kind, TMsgButtons buttons, int helpContext)
{
    if (g_meldungsZiel)
        return g_meldungsZiel->MsgDlg(text, kind, buttons, helpContext);
    std::fprintf(stderr, "%s\n", text.c_str());
    return mrCancel;
}

void StockMessage(const std::string& text, TStockIcon icon)
{
    if (g_meldungsZiel)
        g_meldungsZiel->StockMessage(text, icon);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string FormatMsg(std::string_view pattern, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    WalkPattern(pattern, [&](std::string_view literal, int index) {
        if (index < 0)
            out += literal;
        else if (static_cast<std::size_t>(index) < args.size())
            out += args[static_cast<std::size_t>(index)];
    });
    return out;
}

std::vector<int> MsgPlaceholders(std::string_view pattern)
{
    std::vector<int> indexes;
    // Literal runs arrive with index -1 and are skipped.
    WalkPattern(pattern, [&](std::string_view, int index) {
        if (index >= 0)
            indexes.push_back(index);
    });
    return indexes;
}
