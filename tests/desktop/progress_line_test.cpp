/*
 * Drives a progress line with made-up frame times into a temporary file and compares every byte it
 * wrote, once as separate lines for a plain file and once as a line redrawn in place for a
 * terminal.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "desktop/progress_line.h"

namespace {

// What the line wrote to a temporary file.
std::string Written(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
}

TEST(ProgressLine, WritesWhenThePhaseOrTheDownloadsChangeAndOtherwiseEveryTenSeconds)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    desktop::ProgressLine line(file, false);
    for (int frame = 0; frame <= 25 * 60; ++frame) {
        const double seconds = frame / 60.0;
        if (frame == 3 * 60) line.SetDownloads("downloads: 1 of 2 files, 0.1 MB");
        if (frame == 4 * 60) line.SetPhase("scan-tip");
        line.Frame(seconds);
    }
    line.Finish();
    // Each write restarts the ten seconds: after the changes at 3 and 4 s the next lines fall at
    // 14 and 24 s, and 34 s lies beyond the run.
    EXPECT_EQ(Written(file), "arhunt-sim: 0 s\n"
                             "arhunt-sim: 3 s, downloads: 1 of 2 files, 0.1 MB\n"
                             "arhunt-sim: 4 s, scan-tip, downloads: 1 of 2 files, 0.1 MB\n"
                             "arhunt-sim: 14 s, scan-tip, downloads: 1 of 2 files, 0.1 MB\n"
                             "arhunt-sim: 24 s, scan-tip, downloads: 1 of 2 files, 0.1 MB\n");
    std::fclose(file);
}

TEST(ProgressLine, OnATerminalTheLineIsRewrittenInPlace)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    desktop::ProgressLine line(file, true);
    line.Frame(0.0);
    line.SetPhase("result");
    line.Frame(1.0);
    line.Finish();
    // The carriage return and the erase sequence precede each text, and the only newline comes
    // from Finish.
    EXPECT_EQ(Written(file), "\r\033[Karhunt-sim: 0 s\r\033[Karhunt-sim: 1 s, result\n");
    std::fclose(file);
}

}  // namespace
