// arhunt-check: checks an event's content before it goes live (docs/check.md).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "check/directory_source.h"
#include "check/event_check.h"
#include "check/html_report.h"
#include "check/report.h"
#include "check/server_source.h"
#include "runtime/core/platform_log.h"

namespace {

// Kept apart from the 0 to 2 of Findings::ExitStatus, so that a script can tell a bad call from a
// verdict. A marks folder that cannot be made ends with it too.
constexpr int kUsageStatus = 64;

constexpr const char* kUsage =
    "usage: arhunt-check --events DIR --event ID [--user U] [--json] [--marks DIR] [--html FILE]\n"
    "       arhunt-check --server URL --event ID --user U [--token T] [--config-server URL] [--json] [--marks DIR]\n"
    "                    [--html FILE]\n"
    "       arhunt-check --help\n";

constexpr const char* kHelp =
    "Checks an event before it goes live: reads its answers, pictures and bundles as the module does\n"
    "and prints one line a finding, then the counts and the verdict.\n"
    "\n"
    "  --events DIR          an arhunt-server event directory\n"
    "  --server URL          live servers, asked as the module asks\n"
    "  --event ID            the event (1 to 128 of A-Z a-z 0-9 _ -)\n"
    "  --user U              the user whose plays and overrides are read (needed with --server)\n"
    "  --token T             the user's token, to ask for the arrangement (or ARHUNT_CHECK_TOKEN)\n"
    "  --config-server URL   where the configuration file is read from, if not the --server\n"
    "  --json                the findings as JSON instead of text\n"
    "  --marks DIR           each trigger picture with its weak regions marked, as DIR/<imageName>.png\n"
    "  --html FILE           one self-contained page of the event and its findings\n"
    "  --help                this text\n"
    "\n"
    "Exit status:\n"
    "  0   ready: no finding, or only info\n"
    "  1   warnings\n"
    "  2   errors\n"
    "  64  a bad command line\n";

// An option that was not given is empty, which differs from one given as an empty string; Parse
// relies on that to notice repeats.
struct CommandLine {
    std::optional<std::string> events, server, configServer, event, user, token, marks, html;
    bool json = false;
    bool help = false;
};

// Reads the options first and judges their combination afterwards, so their order does not matter.
// Gives nothing and sets the error for a bad line. The error must be empty on entry, because the
// rules after the loop are judged by whether it still is.
std::optional<CommandLine> Parse(int argc, char** argv, std::string& error)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--json" || flag == "--help" || flag == "-h") {
            (flag == "--json" ? line.json : line.help) = true;
            continue;
        }
        // Picks the member to fill, so that a missing value and a repeat are handled once for all
        // options that take a value. A new option needs its member and one line here.
        std::optional<std::string>* value = flag == "--events"          ? &line.events
                                            : flag == "--server"        ? &line.server
                                            : flag == "--config-server" ? &line.configServer
                                            : flag == "--event"         ? &line.event
                                            : flag == "--user"          ? &line.user
                                            : flag == "--token"         ? &line.token
                                            : flag == "--marks"         ? &line.marks
                                            : flag == "--html"          ? &line.html
                                                                        : nullptr;
        if (!value) {
            error = "unknown option " + flag;
            return std::nullopt;
        }
        // The next argument is taken as it stands, even if it starts with a dash. A repeated
        // option is reported as such even when its value is missing as well.
        if (i + 1 >= argc || value->has_value()) {
            error = flag + (value->has_value() ? " given twice" : " needs a value");
            return std::nullopt;
        }
        *value = argv[++i];
    }
    // Help needs no other option, so it leaves before the rules on combinations; an unknown option
    // on the same line has already failed in the loop.
    if (line.help) return line;
    // The two are equal when both or neither are given. The first broken rule sets the error and
    // ends the chain, and each rule tests that an option is there before it reads it.
    if (line.events.has_value() == line.server.has_value()) error = "give one of --events and --server";
    else if (!line.event || !check::PlainId(*line.event)) error = "--event needs an id of 1 to 128 of A-Z a-z 0-9 _ -";
    else if (line.server && !line.user) error = "--server needs --user";
    else if (line.user && !check::PlainId(*line.user)) error = "--user needs an id of 1 to 128 of A-Z a-z 0-9 _ -";
    else if (line.events && (line.token || line.configServer)) error = "--token and --config-server go with --server";
    if (!error.empty()) return std::nullopt;
    // Comes after the rules, so a token in the environment does not trip the one that ties --token
    // to --server; with --events it is simply ignored. The option wins over the variable, and an
    // empty variable counts as none.
    if (!line.token)
        if (const char* token = std::getenv("ARHUNT_CHECK_TOKEN"); token && *token && line.server) line.token = token;
    return line;
}

// Takes off however many slashes there are, so that a path starting with one can be appended
// without doubling it.
std::string WithoutTrailingSlash(std::string url)
{
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<CommandLine> line = Parse(argc, argv, error);
    if (!line) {
        std::cerr << "arhunt-check: " << error << '\n' << kUsage;
        return kUsageStatus;
    }
    if (line->help) {
        std::cout << kUsage << '\n' << kHelp;
        return 0;
    }
    // The runtime's own diagnostic lines (a refused picture, a bundle that does not load) would
    // go to standard error; what they say comes back as findings, so the output is those alone.
    rt::PlatformLog::SetEnabled(false);
    if (line->marks) {
        std::error_code code;
        std::filesystem::create_directories(*line->marks, code);
        // Judges by the result and not by the error code, so a folder that was already there is
        // fine.
        if (!std::filesystem::is_directory(*line->marks)) {
            std::cerr << "arhunt-check: cannot make the folder " << *line->marks << '\n';
            return kUsageStatus;
        }
    }
    // Comes before the first request and is undone only after the last; HttpFetch closes its own
    // handle before it returns, so none is open by then.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::unique_ptr<check::EventSource> source;
    if (line->events) {
        source = std::make_unique<check::DirectorySource>(*line->events, *line->event, line->user);
    } else {
        // One server answers for the event and, unless --config-server names another, for the
        // configuration file too.
        const std::string server = WithoutTrailingSlash(*line->server);
        source = std::make_unique<check::ServerSource>(check::ServerSettings{
            .eventApi = server + "/api/shop/",
            .configServer = line->configServer ? WithoutTrailingSlash(*line->configServer) : server,
            .eventId = *line->event,
            .user = *line->user,
            .token = line->token});
    }
    check::CheckOptions options;
    if (line->marks) options.marks = *line->marks;
    check::EventView view;
    // The view is asked for only when a page will show it.
    check::Findings findings = check::CheckEvent(*source, options, line->html ? &view : nullptr);
    // The page is written before the findings are printed, so that a failure to write it can still
    // join them.
    if (line->html) {
        std::ofstream page(*line->html, std::ios::binary | std::ios::trunc);
        check::WriteHtml(findings, view, page);
        // Flushing brings out errors that buffering would hide, such as a full disk, and also
        // fails when the file never opened. The finding added here shows in the printed output and
        // raises the exit status to 2.
        if (!page.flush())
            findings.Add(check::Severity::Error, "check-failed", *line->html, "", "the page cannot be written");
    }
    if (line->json) check::WriteJson(findings, std::cout);
    else check::WriteText(findings, std::cout);
    curl_global_cleanup();
    return findings.ExitStatus();
}
