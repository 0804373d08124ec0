/*
 * Walks the arguments once, each flag consuming the values that follow it, and then checks the
 * event directory. A repeated flag overwrites the earlier value. Options that are returned have a
 * port in range and an events path that was a directory at the time of the check.
 */
#include "tools/server/server_options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace arhunt::server {

const char* const kUsage =
    "usage: arhunt-server --events DIR [--port N] [--port-file FILE] [--tls CERT KEY]\n"
    "                     [--log FILE] [--faults FILE]\n"
    "Serves the event directory DIR on 127.0.0.1 (port 0 picks a free port).\n";

ServerOptions ParseOptions(int argc, const char* const argv[])
{
    ServerOptions options;
    bool haveEvents = false;
    for (int at = 1; at < argc; ++at) {
        const std::string_view flag = argv[at];
        // Moves the loop's own index forward, so the loop resumes after the consumed value. The
        // next argument is taken as it stands, even if it begins with dashes.
        auto value = [&]() -> std::string {
            if (at + 1 >= argc) throw std::invalid_argument(std::string(flag) + " needs a value");
            return argv[++at];
        };
        if (flag == "--events") {
            options.events = value();
            haveEvents = true;
        } else if (flag == "--port") {
            const std::string text = value();
            int port = -1;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
            // from_chars stops at the first character that is no digit, so "80x" parses as 80 and
            // only the `end` comparison rejects it. Empty text and numbers too large for an int
            // are reported through `error`.
            if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
                throw std::invalid_argument("--port takes a number from 0 to 65535, not \"" + text + "\"");
            }
            options.port = port;
        } else if (flag == "--port-file") {
            options.portFile = value();
        } else if (flag == "--tls") {
            // Separate statements fix the order, certificate first and key second; with just one
            // value the second call throws.
            options.tlsCertificate = value();
            options.tlsKey = value();
        } else if (flag == "--log") {
            options.log = value();
        } else if (flag == "--faults") {
            options.faults = value();
        } else {
            throw std::invalid_argument("unknown argument \"" + std::string(flag) + "\"");
        }
    }
    if (!haveEvents) throw std::invalid_argument("--events DIR is required");
    if (!std::filesystem::is_directory(options.events)) {
        throw std::invalid_argument("the event directory " + options.events.string() + " does not exist");
    }
    return options;
}

}  // namespace arhunt::server
