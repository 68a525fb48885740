// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line of velkdb's imports on the terminal.
#include "cli/terminalprogress.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

using namespace velk;

namespace {

// show false stands for standard error not being a terminal; calls drives the progress, and
// written is the exact text expected.
struct LineCase {
    const char *name;
    bool show;
    std::function<void(TerminalProgress &)> calls;
    QString written;
};

class TerminalLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TerminalLine, IsRewrittenInPlaceWhenTheShareChanges)
{
    QString written;
    QTextStream err(&written);
    // The file name is the one shown on the line.
    TerminalProgress progress(err, GetParam().show, QStringLiteral("list.csv"));
    GetParam().calls(progress);
    err.flush();
    EXPECT_EQ(written, GetParam().written);
}

const LineCase kLineCases[] = {
    {"whole_run", true,
     [](TerminalProgress &p) {
         p.begin(2000);
         // 16 of 2000 is 0.8%, which rounds down to the 0% already shown, so nothing is rewritten.
         p.step(16);    // 0% again: not written
         // 1008 of 2000 is 50.4%, which is shown as 50%.
         p.step(1008);  // 50%
         p.step(2000);
         // end ends the line with a newline.
         p.end();
     },
     "\rImporting list.csv: 0 of 2,000 lines (0%)"
     "\rImporting list.csv: 1,008 of 2,000 lines (50%)"
     "\rImporting list.csv: 2,000 of 2,000 lines (100%)\n"},
    // A question breaks the line; the next step writes the share again on a
    // fresh one.
    {"broken_for_a_question", true,
     [](TerminalProgress &p) {
         p.begin(100);
         // breakLine ends the current line, so the next step writes the share again even though it
         // has not changed.
         p.breakLine();
         p.step(0);
         p.end();
         // A second end adds nothing; the line is already ended.
         p.end();
     },
     "\rImporting list.csv: 0 of 100 lines (0%)\n"
     "\rImporting list.csv: 0 of 100 lines (0%)\n"},
    {"not_a_terminal", false,
     [](TerminalProgress &p) {
         p.begin(100);
         p.step(50);
         p.end();
     },
     ""},
    {"nothing_to_read", true,
     [](TerminalProgress &p) {
         // With no lines to read, neither begin nor end writes anything.
         p.begin(0);
         p.end();
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Tool, TerminalLine, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
