#include "sim_run.h"

#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "support/child_process.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

namespace desktop_tests {
namespace {

using nlohmann::json;

std::string Png(const rt::Texture& picture)
{
    std::string png;
    const auto sink = [](void* out, void* bytes, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
    };
    stbi_write_png_to_func(sink, &png, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4);
    return png;
}

const std::string& PosterPng()
{
    static const std::string png = Png(testing_support::FeatureRichPicture(7));
    return png;
}

void Substitute(json& value, const std::string& poster)
{
    if (value.is_string()) {
        if (value.get<std::string>() == "{{poster}}") value = poster;
    } else if (value.is_structured()) {
        for (auto& item : value) Substitute(item, poster);
    }
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<json> JsonLines(const std::string& text)
{
    std::vector<json> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin) lines.push_back(json::parse(text.substr(begin, end - begin), nullptr, false));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

void WriteCompleteEvent(testing_support::EventDirBuilder& events)
{
    const std::string files = "{{server}}/files/";
    events.PlayLog("7", 0, 3, 30)
        .Configuration("7", {{"id", 7},
                             {"redpackEventId", 7},
                             {"countTreasure", 3},
                             {"leftButtonUrl", "https://guide.test/g?a=1&b=2"},
                             {"rightButtonUrl", "https://charts.test/c"},
                             {"arViewWindow",
                              {{"tag", "first"},
                               {"firstTipImageUrl", files + "panels/first.png"},
                               {"topTitle", "尋寶活動"},
                               {"tipDescription", "剩餘{}秒"},
                               {"tipDescriptionLast", "最後{}秒"},
                               {"leftButtonText", "攻略"},
                               {"rightButtonText", "排行"},
                               {"timeUpText", "時間到"}}},
                             {"scanTip", {{"tag", "scan"}, {"content", "請掃描海報"}, {"color", "255,255,255,255"}}},
                             {"leaveTimesTip", {{"tag", "times"}, {"content", "今日剩餘{}次"}}},
                             {"leaveTreasureTip", {{"tag", "left"}, {"content", "還有{}個"}}},
                             {"guideTip", json::array({{{"tag", "g"}, {"content", "轉一轉"}, {"color", "255,255,255,255"}}})},
                             {"advertList", json::array({{{"tag", "adv1"},
                                                          {"imageUrl", files + "panels/adv.png"},
                                                          {"advUrl", "https://ad.test/?q=1&r=2"},
                                                          {"content", "廣告"}}})},
                             {"timeOverTip", json::array({{{"tag", "over"}, {"imageUrl", files + "panels/over.png"}}})},
                             {"noChanceTip",
                              {{"tag", "nochance"},
                               {"imageUrl", files + "panels/nochance.png"},
                               {"titleText", "沒有機會了"},
                               {"content", "明天再來"},
                               {"confirmText", "知道了"}}},
                             {"exitTip",
                              {{"tag", "exit"},
                               {"imageUrl", files + "panels/exit.png"},
                               {"titleText", "確定離開？"},
                               {"content", "遊戲還沒結束"},
                               {"confirmText", "unused"},
                               {"cancelText", "unused"}}}})
        .TriggerImages("7", json::array({{{"arEventId", 7}, {"imageName", "poster"}, {"triggerUrl", files + "poster.png"}}}))
        .Arrangement("7", json::array())
        .File("poster.png", PosterPng());
    for (const char* name : {"first", "adv", "over", "nochance", "exit"})
        events.File(std::string("panels/") + name + ".png", Png(testing_support::FeatureRichPicture(1, 64, 48)));
}

std::vector<json> SimRun::Lines(const json& pattern) const
{
    std::vector<json> found;
    for (const json& line : trace) {
        bool all = line.is_object();
        for (auto it = pattern.begin(); all && it != pattern.end(); ++it) all = line.contains(it.key()) && line[it.key()] == *it;
        if (all) found.push_back(line);
    }
    return found;
}

std::vector<json> SimRun::Requests(const std::string& path) const
{
    std::vector<json> found;
    for (const json& line : requests)
        if (line.value("path", "") == path) found.push_back(line);
    return found;
}

std::vector<double> SimRun::SentAt(const std::string& path) const
{
    std::vector<double> times;
    for (const json& line : Lines({{"kind", "http"}, {"stage", "sent"}}))
        if (line.value("url", "").find(path) != std::string::npos) times.push_back(line["t"].get<double>());
    return times;
}

std::string SimRun::Story() const
{
    std::string story = name + " (status " + std::to_string(status) + ")\n" + output;
    for (const json& line : Lines({{"kind", "log"}})) story += "  log: " + line.value("line", "") + "\n";
    return story;
}

SimRun RunSim(const SimSetup& setup)
{
    testing_support::TempDir dir;
    testing_support::EventDirBuilder events;
    WriteCompleteEvent(events);
    if (setup.event) setup.event(events);
    testing_support::ServerSettings settings{events.Root()};
    if (!setup.faults.is_null()) settings.faults = setup.faults;
    testing_support::ServerProcess server(settings);

    const auto poster = dir.path() / "poster.png";
    std::ofstream(poster, std::ios::binary) << PosterPng();
    json steps = setup.steps;
    Substitute(steps, poster.string());
    std::ofstream(dir.path() / "scenario.json") << json{{"steps", steps}}.dump();

    const std::string base = server.BaseUrl();
    std::vector<std::string> args = {ARHUNT_SIM_BIN,
                                     "--realtime",
                                     "--data", (dir.path() / "data").string(),
                                     "--trace", (dir.path() / "trace.jsonl").string(),
                                     "--script", (dir.path() / "scenario.json").string(),
                                     "--deploy", "eventApiProduction=" + base + "/api/shop/",
                                     "--deploy", "configServer=" + base,
                                     "--deploy", "trackingHost=" + base};
    if (setup.session) args.insert(args.end(), {"--session", *setup.session});
    if (!setup.host) args.push_back("--no-host");
    SimRun run;
    run.name = setup.name;
    run.status = testing_support::RunProgram(args, dir.path() / "out.txt");
    run.output = testing_support::ReadTextFile(dir.path() / "out.txt");
    run.traceText = ReadFile(dir.path() / "trace.jsonl");
    run.trace = JsonLines(run.traceText);
    run.requests = server.RequestLog();
    run.requestLogText.clear();
    for (const json& line : run.requests) run.requestLogText += line.dump() + "\n";
    run.preferencesText = ReadFile(dir.path() / "data" / "preferences.json");
    return run;
}

std::vector<SimRun> RunAll(const std::vector<SimSetup>& setups)
{
    std::vector<SimRun> runs(setups.size());
    std::atomic<std::size_t> next{0};
    const unsigned workers = std::min<unsigned>(4, static_cast<unsigned>(setups.size()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < setups.size();) runs[i] = RunSim(setups[i]);
        });
    for (auto& thread : threads) thread.join();
    return runs;
}

}  // namespace desktop_tests
