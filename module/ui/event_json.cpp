/*
 * Translates bus events to and from JSON. EventArgsToJson looks up each argument's run-time type
 * in the Shows table and writes it with the matching Show. RaiseFromJson goes the other way: it
 * finds the event by name in the Raisers table, checks the number of arguments, builds each with
 * the Read for its declared type and triggers the event. Both tables are built on first use and
 * then stay unchanged.
 */
#include "module/ui/event_json.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>

#include "module/frame/logger.h"
#include "module/services/res_manager.h"
#include "module/records/record_json.h"
#include "module/ui/event_catalogue.h"
#include "module/frame/ui_element.h"
#include "runtime/assets/sprite.h"
#include "runtime/assets/texture.h"
#include "runtime/core/exceptions.h"

namespace arhunt {
namespace {

using Json = nlohmann::ordered_json;

// Cuts after the last "::", so "arhunt::UI_TitleWindow" becomes "UI_TitleWindow"; a name without
// one comes back whole.
std::string WithoutNamespace(std::string name)
{
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// To JSON, by argument type.
template <class T>
Json Show(const T& value)
{
    if constexpr (std::is_same_v<T, events::WindowType>) {
        return WithoutNamespace(rt::TypeName(value));
    } else if constexpr (std::is_same_v<T, events::Image>) {
        // Writes the texture's name, whereas Read takes an asset path, so a shown picture does not
        // necessarily read back. A sprite without a texture shows as null, like no sprite at all.
        return value && value->texture ? Json(value->texture->name) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, events::Callback>) {
        return value ? Json("callback") : Json(nullptr);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return Json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (std::is_same_v<T, std::shared_ptr<CountDown>>) {
        if (!value) return nullptr;
        return Json{{"sec", value->sec}, {"content", value->content}, {"startScaleSize", value->startScaleSize},
                    {"overScaleSize", value->overScaleSize}, {"duration", value->duration()}};
    } else if constexpr (std::is_same_v<T, std::vector<AdvertList>> || std::is_same_v<T, TipPanel>) {
        return records::WriteValue(value);
    } else {
        // Numbers, booleans, strings and lists of strings convert through the JSON library itself.
        return value;
    }
}

template <class T>
void AddShow(std::map<std::type_index, std::function<Json(const void*)>>& table)
{
    // The cast is valid only because the table key is the exact type behind the pointer; an
    // EventArgRef whose type and value disagree would be read as the wrong type.
    table[typeid(T)] = [](const void* value) { return Show(*static_cast<const T*>(value)); };
}

// A type used by a new event needs a line here as well as a branch in Show, if the library cannot
// convert it. Without the line the code still builds, but the argument appears only as its type
// name.
const std::map<std::type_index, std::function<Json(const void*)>>& Shows()
{
    static const auto table = [] {
        std::map<std::type_index, std::function<Json(const void*)>> made;
        AddShow<int>(made);
        AddShow<bool>(made);
        AddShow<float>(made);
        AddShow<std::string>(made);
        AddShow<events::WindowType>(made);
        AddShow<events::Texts>(made);
        AddShow<events::Image>(made);
        AddShow<events::Callback>(made);
        AddShow<glm::vec4>(made);
        AddShow<std::shared_ptr<CountDown>>(made);
        AddShow<std::vector<AdvertList>>(made);
        AddShow<TipPanel>(made);
        return made;
    }();
    return table;
}

// From JSON, by argument type; `eventName` names the callbacks made.
template <class T>
T Read(const nlohmann::json& value, std::string_view eventName)
{
    if constexpr (std::is_same_v<T, events::WindowType>) {
        const auto name = value.get<std::string>();
        // Windows are matched by bare class name among the declared UI elements, so
        // "UI_TitleWindow" is enough. If two namespaces held the same class name, the first
        // declared would win.
        for (const auto& declared : UIElementAttribute::All())
            if (WithoutNamespace(rt::TypeName(declared.windowType)) == name) return declared.windowType;
        throw EventJsonError("no window class " + name);
    } else if constexpr (std::is_same_v<T, events::Image>) {
        if (value.is_null()) return nullptr;
        const auto path = value.get<std::string>();
        auto sprite = ResManager::LoadAsset<rt::Sprite>(path);
        if (!sprite) throw EventJsonError("no picture at " + path);
        return sprite;
    } else if constexpr (std::is_same_v<T, events::Callback>) {
        if (value.is_null()) return {};
        // A function cannot come from JSON, so any value but null yields a callback that only
        // logs, for example "bus callback SetEnterText".
        return [line = "bus callback " + std::string(eventName)] { Logger::Log(line); };
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        // Takes red, green, blue, alpha in the order Show writes them; fewer than four numbers
        // throws.
        const auto c = value.get<std::array<float, 4>>();
        return {c[0], c[1], c[2], c[3]};
    } else if constexpr (std::is_same_v<T, std::shared_ptr<CountDown>>) {
        // Each key is required: at() throws on a missing one, which RaiseFromJson reports as bad
        // arguments.
        return std::make_shared<CountDown>(value.at("sec").get<int>(), value.at("content").get<std::string>(),
                                           value.at("startScaleSize").get<float>(),
                                           value.at("overScaleSize").get<float>(), value.at("duration").get<float>());
    } else if constexpr (std::is_same_v<T, std::vector<AdvertList>> || std::is_same_v<T, TipPanel>) {
        T record;
        records::ReadValue(value, record);
        return record;
    } else {
        return value.get<T>();
    }
}

template <class... Args, std::size_t... I>
void RaiseWith(EventName<Args...> event, const nlohmann::json& args, std::index_sequence<I...>)
{
    EventManager::EventTrigger(event, Read<Args>(args.at(I), event.name)...);
}

template <class... Args>
std::pair<std::string_view, std::function<void(const nlohmann::json&)>> Entry(EventName<Args...> event)
{
    // The count must match exactly. SetCountDown takes an int and a bool, so [30, true] passes and
    // [30] throws; an event without arguments needs an empty array.
    return {event.name, [event](const nlohmann::json& args) {
                if (!args.is_array() || args.size() != sizeof...(Args))
                    throw EventJsonError("\"" + std::string(event.name) + "\" takes " + std::to_string(sizeof...(Args)) +
                                         " arguments");
                RaiseWith(event, args, std::index_sequence_for<Args...>{});
            }};
}

const std::map<std::string_view, std::function<void(const nlohmann::json&)>>& Raisers()
{
    static const auto table = [] {
        std::map<std::string_view, std::function<void(const nlohmann::json&)>> made;
        // Filled from the catalogue's ForEachEvent, so an event left out of that function cannot
        // be raised by name. With two events of one name, insert keeps the first.
        events::ForEachEvent([&made](auto event) { made.insert(Entry(event)); });
        return made;
    }();
    return table;
}

}  // namespace

nlohmann::ordered_json EventArgsToJson(std::span<const EventArgRef> args)
{
    Json shown = Json::array();
    for (const auto& arg : args) {
        const auto& shows = Shows();
        auto it = shows.find(arg.type);
        // An unlisted type gives its type name instead of an error, so the result has one element
        // per argument, in order.
        shown.push_back(it != shows.end() ? it->second(arg.value) : Json(rt::TypeName(arg.type)));
    }
    return shown;
}

void RaiseFromJson(std::string_view eventName, const nlohmann::json& args)
{
    auto it = Raisers().find(eventName);
    if (it == Raisers().end()) throw EventJsonError("no bus event \"" + std::string(eventName) + "\" in the catalogue");
    // Errors from the JSON library and from reading records become EventJsonError carrying the
    // event's name, so the caller sees one error type for bad arguments and for an unknown event.
    try {
        it->second(args);
    } catch (const nlohmann::json::exception& e) {
        throw EventJsonError("bad arguments of \"" + std::string(eventName) + "\": " + e.what());
    } catch (const records::ReadError& e) {
        throw EventJsonError("bad arguments of \"" + std::string(eventName) + "\": " + e.what());
    }
}

}  // namespace arhunt
