/*
 * Turns a scenario file into the list of steps that the runner later plays. ReadScenario opens and
 * parses the file, checks its outer shape and hands each entry to ReadStep, which finds the action
 * by its key and fills only the fields of ScenarioStep that this action uses. Bad values are
 * reported by throwing inside ReadStep; ReadScenario catches that and turns it into the `error`
 * text. The result is all or nothing: the first bad step ends the reading, and no steps are
 * returned.
 */
#include "desktop/scenario.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "desktop/room_steps.h"

namespace desktop {
namespace {

// A screenshot's name becomes a file name in the output folder: letters, digits, "_", "-"
// and "." only, not starting with ".", so no name reaches outside the folder.
bool IsPictureName(const std::string& name)
{
    // The ban on a leading dot also rules out "." and ".."; a dot further in, as in "a.b", passes.
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// Reads one entry of the steps array. Wrong types and missing keys throw from the JSON library,
// wrong values from the checks here, and ReadScenario catches both alike.
ScenarioStep ReadStep(const nlohmann::json& data)
{
    // An action stands alone in its object, except that "raise" may carry "args" and "until" may
    // carry "timeout". So {"raise": "X", "args": []} passes with two keys, while {"wait": 1,
    // "tap": [0, 0]} is refused because it is no such pair and its size is not 1.
    const bool pair = (data.contains("raise") && data.contains("args")) || (data.contains("until") && data.contains("timeout"));
    if (!data.is_object() || data.size() != (pair ? 2u : 1u))
        throw std::runtime_error("a step is an object with one action");
    ScenarioStep step;
    if (auto it = data.find("wait"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Wait;
        step.seconds = it->get<float>();
        // Written as a negated comparison so that a NaN would be refused too.
        if (!(step.seconds >= 0.0f)) throw std::runtime_error("a wait is zero or more seconds");
    } else if (auto it = data.find("message"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Message;
        step.object = it->at("object").get<std::string>();
        step.method = it->at("method").get<std::string>();
        step.text = it->value("argument", std::string());
    } else if (auto it = data.find("tap"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Tap;
        // An array with fewer than two numbers throws here.
        const auto xy = it->get<std::array<float, 2>>();
        step.point = {xy[0], xy[1]};
    } else if (auto it = data.find("tapUI"); it != data.end()) {
        step.kind = ScenarioStep::Kind::TapUI;
        step.text = it->get<std::string>();
    } else if (auto it = data.find("tapObject"); it != data.end()) {
        step.kind = ScenarioStep::Kind::TapObject;
        step.text = it->get<std::string>();
    } else if (auto it = data.find("command"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Command;
        step.text = it->get<std::string>();
    } else if (auto it = data.find("screenshot"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Screenshot;
        step.text = it->get<std::string>();
        if (!IsPictureName(step.text))
            throw std::runtime_error("a screenshot name is letters, digits, _, - and . (not first): " + step.text);
    } else if (auto it = data.find("capture"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Capture;
        step.text = it->get<std::string>();
    } else if (auto it = data.find("raise"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Raise;
        step.text = it->get<std::string>();
        step.args = data.value("args", nlohmann::json::array());
        if (!step.args.is_array()) throw std::runtime_error("the arguments of a raise are an array");
    } else if (auto it = data.find("showPicture"); it != data.end()) {
        step.kind = ScenarioStep::Kind::ShowPicture;
        step.text = it->at("file").get<std::string>();
        // `point` is reused here: x holds the distance and y the width, 0.6 m and 0.3 m when the
        // step leaves them out.
        step.point = {it->value("distance", 0.6f), it->value("width", 0.3f)};
        if (!(step.point.x > 0.0f) || !(step.point.y > 0.0f))
            throw std::runtime_error("a picture is shown at a distance and with a width of more than zero metres");
    } else if (auto it = data.find("until"); it != data.end()) {
        step.kind = ScenarioStep::Kind::Until;
        step.args = *it;
        // The checks run in this order because "kind" may only be looked up once the value is
        // known to be an object that has it.
        if (!step.args.is_object() || !step.args.contains("kind") || !step.args["kind"].is_string())
            throw std::runtime_error("until names a trace line: an object with its \"kind\" and other keys");
        step.seconds = data.value("timeout", 10.0f);
        if (!(step.seconds > 0.0f)) throw std::runtime_error("the timeout of an until is more than zero seconds");
    } else if (IsRoomStep(data)) {
        // The whole step is replaced, its kind included, so nothing may be set on `step` before
        // this that should survive.
        step = ReadRoomStep(data);
    } else {
        // begin() is valid here, since the size check at the top has already refused an empty
        // object.
        throw std::runtime_error("unknown action " + data.begin().key());
    }
    return step;
}

}  // namespace

std::optional<std::vector<ScenarioStep>> ReadScenario(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the scenario " + file.string();
        return std::nullopt;
    }
    nlohmann::json data;
    try {
        data = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        error = "the scenario " + file.string() + " is not JSON: " + e.what();
        return std::nullopt;
    }
    // contains() comes before the lookup because operator[] on a non-const object would insert a
    // missing "steps" as null.
    if (!data.is_object() || !data.contains("steps") || !data["steps"].is_array()) {
        error = "the scenario " + file.string() + " has no \"steps\" array";
        return std::nullopt;
    }
    std::vector<ScenarioStep> steps;
    for (const auto& entry : data["steps"]) {
        try {
            steps.push_back(ReadStep(entry));
            // Taken after the push, so the first step gets 1. It counts entries of the array, not
            // lines of text.
            steps.back().line = static_cast<int>(steps.size());
        } catch (const std::exception& e) {
            // The failing step was never pushed, hence the + 1: if the third entry is bad, two
            // steps are held and the message says "step 3".
            error = "step " + std::to_string(steps.size() + 1) + " of " + file.string() + ": " + e.what();
            return std::nullopt;
        }
    }
    return steps;
}

}  // namespace desktop
