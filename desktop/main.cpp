// arhunt-sim: boots the module's scene and runs it in virtual time, writing a trace.
#include <cstdio>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "desktop/sim_options.h"
#include "desktop/trace_writer.h"
#include "module/frame/deploy_settings.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/template.h"
#include "runtime/web/web_client.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"

namespace {

// One trace line when a request is sent and one when it completes; header names only, never
// their values.
void TraceWebExchanges(rt::WebClient& web, desktop::TraceWriter& trace)
{
    web.SetObserver([&trace](const rt::WebExchange& exchange) {
        const bool sent = exchange.stage == rt::WebExchange::Stage::Sent;
        nlohmann::ordered_json fields = {
            {"stage", sent ? "sent" : "done"}, {"method", rt::MethodName(exchange.method)}, {"url", exchange.url}};
        if (sent) {
            fields["headers"] = exchange.headerNames;
            fields["timeout"] = exchange.timeout;
        } else {
            fields["result"] = rt::ResultName(exchange.result);
            fields["code"] = exchange.responseCode;
            fields["bytes"] = exchange.bytes;
        }
        trace.Write("http", fields);
    });
}

std::filesystem::path ExecutableFolder(const char* argv0)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0).parent_path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto options = desktop::ParseSimOptions(argc, argv, error);
    if (!options) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    if (options->content.empty()) {
        auto found = desktop::FindContentFolder(ExecutableFolder(argv[0]));
        if (!found) {
            std::fputs("arhunt-sim: no content folder found above the executable; pass --content DIR\n", stderr);
            return 2;
        }
        options->content = *found;
    }

    if (options->data.empty()) options->data = desktop::DefaultDataFolder();
    if (!rt::Files::CreateDirectory(options->data)) {
        std::fprintf(stderr, "arhunt-sim: cannot create the data folder %s\n", options->data.c_str());
        return 2;
    }
    rt::PersistentData::SetFolder(options->data);

    std::unique_ptr<desktop::TraceWriter> trace;
    if (!options->trace.empty()) {
        trace = std::make_unique<desktop::TraceWriter>(options->trace);
        if (!trace->IsOpen()) {
            std::fprintf(stderr, "arhunt-sim: cannot write the trace %s\n", options->trace.c_str());
            return 2;
        }
        rt::PlatformLog::SetHook([&trace](std::string_view line) { trace->Write("log", {{"line", line}}); });
    }

    const auto scenePath = options->content / "Scenes/Main.scene.json";
    rt::SceneData scene;
    try {
        scene = rt::SceneData::FromJson(nlohmann::json::parse(std::ifstream(scenePath)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arhunt-sim: cannot read %s: %s\n", scenePath.c_str(), e.what());
        return 1;
    }

    {
        rt::Application app(options->content);
        rt::WebClient web(app);
        web.SetExtraCaFile(arhunt::DeploySettings::Current().caFile);
        if (trace) TraceWebExchanges(web, *trace);
        app.LoadScene(scene);
        for (std::int64_t i = 0; i < options->frames; ++i) {
            if (trace) trace->SetFrame(app.clock().frameCount + 1, app.clock().time + options->dt);
            app.Tick(options->dt);
        }
    }
    rt::PlatformLog::SetHook({});
    return 0;
}
