/*
 * Makes two fixed calls on the host's MainActivity when a message or a direct call asks for them.
 * Awake ties the message names to the handlers; each sending handler fills in a method with its
 * arguments, and one shared helper adds the target class, sends the call and logs a failure.
 */
#include "module/periphery/android_handler.h"

#include "module/frame/host_call.h"
#include "module/frame/logger.h"
#include "runtime/core/component_registry.h"
#include "runtime/host/host_bridge.h"

namespace arhunt {

RT_REGISTER_COMPONENT(AndroidHandler);

namespace {

// A call on the instance from MainActivity's GetInstance; a failure is logged and dropped.
void CallMainActivity(rt::HostCall call)
{
    // Class and result kind are set here for both callers, overwriting whatever the passed call
    // held.
    call.className = HostClassName("MainActivity");
    call.result = rt::HostResultKind::Int;
    const auto result = rt::HostBridge::Current()->Call(call);
    if (!result.ok) Logger::Log("AndroidHandler: " + call.method + " failed: " + result.error);
}

}  // namespace

void AndroidHandler::Awake()
{
    RegisterMessage("OnClickToJavaFunSum", [this](const std::string&) { OnClickToJavaFunSum(); });
    RegisterMessage("OnAppMethod", [this](const std::string& msg) { OnAppMethod(msg); });
    RegisterMessage("Receive", [this](const std::string& str) { Receive(str); });
}

void AndroidHandler::OnClickToJavaFunSum()
{
    rt::HostCall call;
    call.method = "Sum";
    // The numbers travel as typed values, unlike the text of OnAppMethod, which goes through args.
    call.values = {rt::HostValue::Of(5), rt::HostValue::Of(3)};
    CallMainActivity(std::move(call));
}

void AndroidHandler::OnAppMethod(const std::string& msg)
{
    rt::HostCall call;
    call.method = "OnAppFinished";
    call.args = {msg};
    CallMainActivity(std::move(call));
}

void AndroidHandler::Receive(const std::string&) {}

}  // namespace arhunt
