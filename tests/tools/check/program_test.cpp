// arhunt-check as people run it: its help, and a run whose output is the findings and the
// verdict alone, standard error left empty.
#include <gtest/gtest.h>

#include "check_fixture.h"

namespace {

using namespace check_tests;

class Program : public content_tests::GeneratedEvent {
protected:
    struct Run {
        int status = -1;
        std::string output, errors;
    };
    // The program with standard output and standard error kept apart.
    Run Check(const std::vector<std::string>& arguments) const
    {
        const fs::path out = outputDir.path() / "out.txt", err = outputDir.path() / "err.txt";
        std::vector<std::string> command{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>'" + err.string() + "'", ARHUNT_CHECK};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Run run;
        run.status = testing_support::RunProgram(command, out);
        run.output = testing_support::ReadTextFile(out);
        run.errors = testing_support::ReadTextFile(err);
        return run;
    }

    testing_support::TempDir outputDir;
};

TEST_F(Program, HelpGivesTheUsageAndTheExitStatuses)
{
    const Run help = Check({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.errors.empty()) << help.errors;
    for (const char* part : {"usage: arhunt-check --events DIR", "--html FILE", "Exit status:", "0   ready", "1   warnings",
                             "2   errors", "64  a bad command line"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part << " in\n" << help.output;

    const Run wrong = Check({"--event"});
    EXPECT_EQ(wrong.status, 64);
    EXPECT_NE(wrong.errors.find("usage: arhunt-check"), std::string::npos) << wrong.errors;
}

TEST_F(Program, ARunPrintsOnlyFindingsAndTheVerdict)
{
    const DemoCopy copy(Root(), EventId());
    // Faults the runtime itself logs about (a bundle that does not load, a picture without features).
    DemoCopy::Write(copy.Root() / "files" / "models" / "RubyBox", "not a zip");
    DemoCopy::Write(copy.Served("{{server}}/files/posters/poster_ocean.jpg"), std::string("\xFF\xD8\xFF\xD9", 4));
    const Run run = Check({"--events", copy.Root().string(), "--event", EventId(), "--html", (outputDir.path() / "page.html").string()});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(run.errors.empty()) << run.errors;
    std::istringstream lines(run.output);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!last.empty())
            EXPECT_TRUE(last.starts_with("info ") || last.starts_with("warning ") || last.starts_with("error ")) << last;
        last = line;
    }
    EXPECT_TRUE(last.ends_with(": not ready to go live")) << last;
    EXPECT_TRUE(fs::is_regular_file(outputDir.path() / "page.html"));
}

}  // namespace
