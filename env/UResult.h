// The outcome of an operation whose failure is expected (a file that cannot be read, a
// template that is missing, a word processor that does not start): tested like a bool,
// with the kind and the text the user is to read inside. The text is complete and in the
// interface language; whoever runs the command decides how it is shown (the window as a
// message box, a tool as a line of its output), so the layers below never show it.
#pragma once

#include <string>
#include <utility>

enum class TResultKind {
    Ok,
    Failed,     // the operation did not happen; Text says why
    Cancelled,  // the user stopped it (a dialog cancelled): nothing to show
};

class [[nodiscard]] TResult {
public:
    TResult() = default;

    static TResult Failure(std::string text) { return TResult(TResultKind::Failed, std::move(text)); }
    static TResult Cancelled() { return TResult(TResultKind::Cancelled, {}); }
    // The result of an error text that is empty on success, where a routine still speaks so.
    static TResult FromErrorText(std::string error) { return error.empty() ? TResult() : Failure(std::move(error)); }

    explicit operator bool() const noexcept { return kind_ == TResultKind::Ok; }
    TResultKind Kind() const noexcept { return kind_; }
    bool Failed() const noexcept { return kind_ == TResultKind::Failed; }
    // Why it failed; empty for success and for a cancellation.
    const std::string& Text() const noexcept { return text_; }

private:
    TResult(TResultKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

    TResultKind kind_ = TResultKind::Ok;
    std::string text_;
};
