/*
 * Reads, checks and keeps the deployment settings. VisitSettings is the one table that ties file
 * keys to fields; SetValue searches it, and Read passes each entry of the file through SetValue.
 * Current reads deploy.json on first use unless Set has already installed settings, and both work
 * on the same slot held by the running application.
 */
#include "module/frame/deploy_settings.h"

#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "module/frame/logger.h"
#include "runtime/core/application.h"
#include "runtime/core/resources.h"
#include "runtime/web/web_client.h"

namespace arhunt {
namespace {

// The settings in use, a service of the application: a module started again in the same
// process reads its own.
struct InstalledSettings {
    explicit InstalledSettings(rt::Application&) {}
    std::optional<DeploySettings> settings;
};

std::optional<DeploySettings>& Installed() { return rt::Application::Current().Service<InstalledSettings>().settings; }

// Each key of the file and the field it sets.
template <class Visit>
void VisitSettings(DeploySettings& settings, Visit&& visit)
{
    // A new string setting needs a line here, or Read refuses its key as unknown. isDev is left
    // out, so a file cannot set it.
    visit("eventApiProduction", settings.eventApiProduction);
    visit("eventApiStaging", settings.eventApiStaging);
    visit("configServer", settings.configServer);
    visit("configServerStaging", settings.configServerStaging);
    visit("trackingHost", settings.trackingHost);
    visit("barrageHost", settings.barrageHost);
    visit("caFile", settings.caFile);
    visit("requestCookie", settings.requestCookie);
    visit("hostPackage", settings.hostPackage);
    visit("debugLogEndPoint", settings.debugLogEndPoint);
}

}  // namespace

std::optional<DeploySettings> DeploySettings::Read(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    // Parsing does not throw: bad text gives a discarded value, which is not an object either, so
    // the check below covers both cases.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    DeploySettings settings;
    for (const auto& [key, value] : json.items()) {
        // The key is checked before the type, so an unknown key is named as such whatever its
        // value. The empty string standing in for a non-string goes no further, as the next check
        // returns.
        if (!settings.SetValue(key, value.is_string() ? value.get<std::string>() : std::string())) {
            error = file.string() + ": unknown key \"" + key + "\"";
            return std::nullopt;
        }
        if (!value.is_string()) {
            error = file.string() + ": \"" + key + "\" must be a string";
            return std::nullopt;
        }
    }
    // "ca.pem" in /c/deploy.json becomes /c/ca.pem. An empty value must stay empty, since joining
    // it would yield the folder's path.
    if (!settings.caFile.empty() && std::filesystem::path(settings.caFile).is_relative()) {
        settings.caFile = (file.parent_path() / settings.caFile).string();
    }
    return settings;
}

const DeploySettings& DeploySettings::Current()
{
    auto& installed = Installed();
    if (!installed) {
        std::string error;
        installed = Read(rt::Resources::Current().Root() / "deploy.json", error);
        if (!installed) {
            Logger::Log("deploy settings: " + error + "; every server address is empty");
            // Installs empty settings so that later calls neither read the file nor log again.
            installed.emplace();
        }
    }
    return *installed;
}

bool DeploySettings::SetValue(std::string_view key, std::string value)
{
    bool known = false;
    VisitSettings(*this, [&](const char* name, std::string& field) {
        if (key != name) return;
        known = true;
        // Moving is sound because the keys are distinct, so at most one field matches.
        field = std::move(value);
    });
    return known;
}

void DeploySettings::Set(DeploySettings settings)
{
    // Replaces all settings at once, and a relative caFile is kept as given, since only Read
    // resolves it.
    Installed() = std::move(settings);
}

std::string DeploySettings::AddressProblem(const std::string& address)
{
    if (address.empty()) return "is not set";
    if (!address.starts_with("http://") && !address.starts_with("https://")) return "is not an http or https address";
    if (const std::string problem = rt::UrlProblem(address); !problem.empty()) return "is not a well-formed address: " + problem;
    return {};
}

}  // namespace arhunt
