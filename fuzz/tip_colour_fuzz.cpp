// The tip colour "r,g,b,a" of the event configuration: a colour it accepts is always within 0 to 1.
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "module/ui/windows/window_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto color = arhunt::window_text::ParseColor255(std::string_view(reinterpret_cast<const char*>(data), size));
    if (color)
        for (int i = 0; i < 4; ++i)
            if (!((*color)[i] >= 0.0f && (*color)[i] <= 1.0f)) std::abort();
    return 0;
}
