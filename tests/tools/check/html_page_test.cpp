// The check's page rendered in headless Chromium: every part is there, every picture is inline,
// and the browser reports nothing on its console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "check/html_report.h"
#include "check_fixture.h"

namespace {

using namespace check_tests;

// The browser: ARHUNT_CHROMIUM when set, else chromium or chromium-browser on PATH.
std::optional<fs::path> FindChromium()
{
    // An empty variable counts as unset, while a non-empty one is returned without testing that it
    // can be run. A wrong path therefore fails the test at the status check instead of skipping
    // it.
    if (const char* set = std::getenv("ARHUNT_CHROMIUM"); set && *set) return fs::path(set);
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    // PATH order decides first, then chromium before chromium-browser within one folder. Empty
    // entries, as in "/usr/bin::/bin", are passed over, and an unset PATH gives no folders at all.
    while (std::getline(folders, folder, ':'))
        for (const char* name : {"chromium", "chromium-browser"})
            if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0) return fs::path(folder) / name;
    return std::nullopt;
}

struct Rendered {
    int status = -1;
    std::string dom;
    std::vector<std::string> console;  // the page's console lines
};

// Loads `page` and dumps its DOM, with a fresh profile that goes away afterwards.
Rendered Render(const fs::path& chromium, const fs::path& page)
{
    testing_support::TempDir scratch;
    const fs::path dom = scratch.path() / "dom.html", log = scratch.path() / "log.txt";
    // Its home and config folders too, so that nothing (crash-report settings, sound server
    // cookies) is left in the user's own.
    const std::string home = (scratch.path() / "home").string();
    // The shell takes the first argument after its script as $0 and the rest as "$@", so the
    // browser's path has to be the first thing appended. With exec the status returned is the
    // browser's own. The folders stand inside single quotes, so the scratch path must not contain
    // one.
    std::vector<std::string> command{"/bin/sh", "-c",
                                     "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_CACHE_HOME='" + home +
                                         "/cache' exec \"$0\" \"$@\" >'" + dom.string() + "' 2>'" + log.string() + "'"};
    command.insert(command.end(), {chromium.string(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--user-data-dir=" + (scratch.path() / "profile").string(), "--enable-logging=stderr",
                                   "--log-level=0", "--dump-dom", "file://" + fs::absolute(page).string()});
    // Chromium refuses to start as root with its sandbox on. The option goes in before the last
    // element so that the page's address stays at the end.
    if (geteuid() == 0) command.insert(command.end() - 1, "--no-sandbox");
    Rendered rendered;
    rendered.status = testing_support::RunProgram(command, scratch.path() / "sh.txt");
    rendered.dom = testing_support::ReadTextFile(dom);
    // Chromium's whole log arrives on standard error, and a page's own messages are the lines
    // carrying ":CONSOLE". Other browser noise is dropped here, so it cannot fail the test.
    std::istringstream lines(testing_support::ReadTextFile(log));
    for (std::string line; std::getline(lines, line);)
        if (line.find(":CONSOLE") != std::string::npos) rendered.console.push_back(line);
    return rendered;
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The part must not be empty, as
// the search would then never move forward.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class HtmlPage : public content_tests::GeneratedEvent {};

TEST_F(HtmlPage, RendersWholeAndSelfContainedWithoutAConsoleError)
{
    const std::optional<fs::path> chromium = FindChromium();
    if (!chromium) GTEST_SKIP() << "no chromium on PATH and ARHUNT_CHROMIUM not set: the page is not rendered";
    const DemoCopy copy(Root(), EventId());
    // Both changes have to be made before CheckEvent reads the copy. They alter two of the twelve
    // models, and the page is later expected to show one model off the grid and one unreached.
    copy.Edit("queryEventArrangeInfo", [](json& a) {
        a["result"][8]["patternEntity"]["start"] = 4.0;
        a["result"][8]["patternEntity"]["end"] = 5.0;
        a["result"][11]["locationNum"] = 341;
    });
    check::DirectorySource source(copy.Root(), EventId());
    check::EventView view;
    const check::Findings findings = check::CheckEvent(source, {}, &view);
    testing_support::TempDir out;
    const fs::path page = out.path() / "check.html";
    {
        // The inner block closes the stream, so the page is completely on disk before it is read
        // back and opened in the browser.
        std::ofstream file(page, std::ios::binary);
        check::WriteHtml(findings, view, file);
    }
    const std::string html = testing_support::ReadTextFile(page);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    std::size_t pictures = 0;
    // The offset 5 steps over src=" and 11 is the length of "data:image/", so each source is
    // compared from its first character. A picture linked by file or address fails here even if
    // the browser could have loaded it.
    for (std::size_t at = html.find("src=\""); at != std::string::npos; at = html.find("src=\"", at + 1), ++pictures)
        EXPECT_EQ(html.compare(at + 5, 11, "data:image/"), 0) << html.substr(at, 80);
    // Each poster and the flat picture twice (marks, heat map), and the nine panel pictures.
    EXPECT_EQ(pictures, 2 * (view.posters.size() + 1) + view.panels.size());
    // With three posters and nine panels, the picture count above comes to 2 * (3 + 1) + 9 = 17.
    EXPECT_EQ(view.posters.size(), 3u);
    EXPECT_EQ(view.panels.size(), 9u);

    const Rendered rendered = Render(*chromium, page);
    // Stops here if the browser failed, since every check below would otherwise report a missing
    // element.
    ASSERT_EQ(rendered.status, 0);
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(rendered.console.empty()) << rendered.console.front();
    const std::string& dom = rendered.dom;
    EXPECT_NE(dom.find("class=\"verdict errors\""), std::string::npos);
    EXPECT_NE(dom.find("<ul id=\"errors\">"), std::string::npos);
    // The counts come from the same findings the page was written from, so a finding dropped or
    // written twice shows up as a difference.
    EXPECT_EQ(Occurrences(dom, "class=\"finding error\""), static_cast<std::size_t>(findings.Count(check::Severity::Error)));
    EXPECT_EQ(Occurrences(dom, "class=\"finding info\""), static_cast<std::size_t>(findings.Count(check::Severity::Info)));
    EXPECT_NE(dom.find("<a class=\"record\" href=\"file://"), std::string::npos);
    EXPECT_EQ(Occurrences(dom, "class=\"heat\""), view.posters.size() + 1);
    EXPECT_EQ(Occurrences(dom, "class=\"score\""), view.posters.size() + 1);
    EXPECT_NE(dom.find("<svg id=\"top-view\""), std::string::npos);
    EXPECT_EQ(Occurrences(dom, "class=\"ring\""), 3u);
    EXPECT_GE(Occurrences(dom, "class=\"probe-near\""), 2u) << "one for each pattern's probes";
    EXPECT_EQ(Occurrences(dom, "class=\"probe-near\""), Occurrences(dom, "class=\"probe-far\""));
    // The trailing space leaves the class list open, so this matches a model in any state. The
    // off-grid and unreached ones below are among the 12.
    EXPECT_EQ(Occurrences(dom, "<g class=\"model "), 12u);
    EXPECT_EQ(Occurrences(dom, "<g class=\"model off-grid\""), 1u);
    EXPECT_EQ(Occurrences(dom, "<g class=\"model unreached\""), 1u);
    // Here that is 12 + 3 + 9 = 24 links.
    EXPECT_EQ(Occurrences(dom, "<a href=\"#finding-"), 12u + view.posters.size() + view.panels.size())
        << "every model, poster and panel links to its finding";
    EXPECT_EQ(Occurrences(dom, "<figure class=\"panel\""), view.panels.size());

    // The console is read for real: a page that errs shows on it.
    const fs::path broken = out.path() / "broken.html";
    // The temporary stream is destroyed at the end of the statement, which writes the file out
    // before Render opens it. Without this page, an empty console above could just as well mean
    // that the log was not being read.
    std::ofstream(broken) << "<html><body><script>missingFunction();</script></body></html>";
    EXPECT_FALSE(Render(*chromium, broken).console.empty());
}

}  // namespace
