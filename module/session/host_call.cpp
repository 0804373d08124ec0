/*
 * Turns a class and method name into a host bridge call, putting the configured package and a dot
 * before the class unless the package is empty.
 */
#include "module/session/host_call.h"

#include "module/frame/deploy_settings.h"

namespace arhunt {

rt::HostResult CallHostClass(const char* hostClass, const std::string& method, std::vector<std::string> args,
                             rt::HostResultKind result)
{
    const std::string& package = DeploySettings::Current().hostPackage;
    return rt::HostBridge::Current()->Call(
        {package.empty() ? hostClass : package + "." + hostClass, method, std::move(args), result});
}

}  // namespace arhunt
