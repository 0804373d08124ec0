/*
 * Builds the full class name from the deployment settings and hands the call to the current host
 * bridge, whose result goes back to the caller unchanged.
 */
#include "module/frame/host_call.h"

#include "module/frame/deploy_settings.h"

namespace arhunt {

std::string HostClassName(const char* hostClass)
{
    const std::string& package = DeploySettings::Current().hostPackage;
    // Package "a.b" and class "MainActivity" give "a.b.MainActivity"; an empty package gives the
    // bare class name without a leading dot.
    return package.empty() ? hostClass : package + "." + hostClass;
}

rt::HostResult CallHostClass(const char* hostClass, const std::string& method, std::vector<std::string> args,
                             rt::HostResultKind result)
{
    return rt::HostBridge::Current()->Call({HostClassName(hostClass), method, std::move(args), result});
}

}  // namespace arhunt
