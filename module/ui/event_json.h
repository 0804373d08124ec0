// The bus events of the catalogue as JSON: the arguments of a raise as the raise hook sees
// them, and raising a catalogue event from JSON arguments (scripted runs of the windows alone).
//
// Forms: a window type is its class name ("UI_ARViewWindow"); an image is raised by the resource
// path of its picture and shown by the picture's name (null for none); a CountDown is {"sec", "content", "startScaleSize",
// "overScaleSize", "duration"}; a colour is [r, g, b, a] from 0 to 1; records are their JSON
// objects; a callback is shown as "callback" (null when absent) and, raised from JSON, any
// value but null makes a callback that logs "bus callback <event>".
#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "module/ui/event_manager.h"

namespace arhunt {

class EventJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument of a type outside the catalogue is shown by its type name.
nlohmann::ordered_json EventArgsToJson(std::span<const EventArgRef> args);

// Throws EventJsonError for a name outside the catalogue or arguments that do not fit it.
void RaiseFromJson(std::string_view eventName, const nlohmann::json& args);

}  // namespace arhunt
