// One call into a host class (PlayerActivity, MainActivity) of the deployment's Java package,
// through the installed host bridge; the caller decides what a failure means.
#pragma once

#include <string>
#include <vector>

#include "runtime/host/host_bridge.h"

namespace arhunt {

// The host class's full name: the deployment's package and `hostClass`.
std::string HostClassName(const char* hostClass);

rt::HostResult CallHostClass(const char* hostClass, const std::string& method, std::vector<std::string> args,
                             rt::HostResultKind result);

}  // namespace arhunt
