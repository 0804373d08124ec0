/*
 * Gathers the window declarations made during static initialisation into one list, created on
 * first use so that the order of the source files does not matter.
 */
#include "module/frame/ui_element.h"

#include <algorithm>
#include <stdexcept>

namespace arhunt {
namespace {

std::vector<UIElementAttribute>& Declarations()
{
    static std::vector<UIElementAttribute> declarations;
    return declarations;
}

}  // namespace

const std::vector<UIElementAttribute>& UIElementAttribute::All() { return Declarations(); }

bool UIElementAttribute::Declare(UIElementAttribute attribute)
{
    auto& all = Declarations();
    // Only the window type is compared, so two windows may share a template path. An exception
    // leaving a static initialiser ends the process through std::terminate.
    if (std::any_of(all.begin(), all.end(), [&](const auto& a) { return a.windowType == attribute.windowType; }))
        throw std::logic_error("a window class declares its table entry twice: " + attribute.resPath);
    all.push_back(std::move(attribute));
    return true;
}

}  // namespace arhunt
