// What tavix-fill tells the terminal: the written files on standard output, problems and
// a progress bar on standard error.
#pragma once

#include <unistd.h>

#include <iostream>
#include <string>

#include "config/UMeldung.h"

// The progress bar on standard error; messages clear it and it is drawn again after them.
class TFortschritt {
public:
    void Start(int total)
    {
        total_ = total;
        done_ = 0;
        enabled_ = total > 1 && ::isatty(STDERR_FILENO) == 1;
        Draw();
    }
    void Step()
    {
        ++done_;
        Draw();
    }
    void Clear()
    {
        if (shown_)
            std::cerr << "\r\033[K" << std::flush;
        shown_ = false;
    }
    void Redraw()
    {
        if (enabled_)
            Draw();
    }
    void Finish()
    {
        Clear();
        enabled_ = false;
    }

private:
    void Draw()
    {
        if (!enabled_ || total_ <= 0)
            return;
        constexpr int kWidth = 30;
        const int filled = done_ * kWidth / total_;
        std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done_ << "/" << total_
                  << std::flush;
        shown_ = true;
    }

    int total_ = 0;
    int done_ = 0;
    bool enabled_ = false;
    bool shown_ = false;
};

// The one progress bar of the run.
TFortschritt& Fortschritt();

// Texts of the program end lines with CR LF; the terminal wants "\n".
std::string ConsoleText(const std::string& text);

// A problem on standard error; context is a file name (file-system bytes) or empty.
void Report(const std::string& context, const std::string& utf8Text);

// A written file on standard output.
void PrintWritten(const std::string& path);

// Every message of the program goes to standard error, with the file being worked on.
class TKonsolenMeldungen : public TMeldungsZiel {
public:
    int MsgDlg(const std::string& text, TMsgKind kind, TMsgButtons buttons, int) override
    {
        Report(Context, ConsoleText(text));
        if (kind == TMsgKind::Error || kind == TMsgKind::Warning)
            ++Errors;
        return buttons.Contains(TMsgButton::OK) ? mrOk : mrCancel;
    }
    void StockMessage(const std::string& text, TStockIcon icon) override
    {
        Report(Context, ConsoleText(text));
        if (icon == TStockIcon::Error)
            ++Errors;
    }

    std::string Context;
    int Errors = 0;
};
