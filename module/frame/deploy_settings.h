// The settings of one deployment: the addresses of the servers the module talks to, an extra
// certificate authority to trust, the fixed request cookie and the host's Java package. They come from the content
// folder's "deploy.json" (format in docs/deploy-settings.md); the host may replace them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace arhunt {

struct DeploySettings {
    // The event API base URLs, each ending in "api/shop/".
    std::string eventApiProduction;
    std::string eventApiStaging;
    // The configuration file server and the alternate (staging) one, without a trailing "/".
    std::string configServer;
    std::string configServerStaging;
    // The usage-tracking host, without a trailing "/".
    std::string trackingHost;
    // The barrage service, ending in "/".
    std::string barrageHost;
    // A PEM file of certificate authorities trusted besides the system's; empty for none. A
    // relative path is taken from the folder of the settings file.
    std::string caFile;
    // The value of the "Cookie" header of the event API requests.
    std::string requestCookie;
    // The Java package of the host's activity classes ("arhunt.host").
    std::string hostPackage;
    // Where the remote debug log sends its datagrams: "a.b.c.d:port".
    std::string debugLogEndPoint;
    // The staging servers instead of the production ones (`HttpHelper.isDev`). Not a key of the
    // file: nothing in a deployment selects them; a host or a test may, through Set.
    bool isDev = false;

    // Reads a settings file; on a missing file, text that is not JSON, an unknown key or a
    // value that is not a string, returns none and puts the reason in `error`.
    static std::optional<DeploySettings> Read(const std::filesystem::path& file, std::string& error);

    // The settings in use by the current application: those set last, or else the content
    // folder's "deploy.json", read on first use (a file that cannot be read is logged and leaves
    // every setting empty). Main loop only.
    static const DeploySettings& Current();
    // Replaces one setting by its file key ("trackingHost"); false for a key that is not one.
    bool SetValue(std::string_view key, std::string value);
    static void Set(DeploySettings settings);

    // Why `address` cannot serve as a server address ("is not set", "is not an http or https
    // address", ...); empty when it is a well-formed http or https URL. A request to such an
    // address fails with this reason instead of going anywhere else.
    static std::string AddressProblem(const std::string& address);
};

}  // namespace arhunt
