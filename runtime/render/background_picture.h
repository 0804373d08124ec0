// The picture drawn behind the world in place of the plain background colour: in AR, what the
// device's camera sees. An application service; whoever owns the pictures (the AR system) hands
// each one over, and the drawing only reads it, so neither knows the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace rt {

class Application;

// Eight-bit grey, rows from the top; `grey` holds width * height bytes.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> grey;

    bool valid() const
    {
        return width > 0 && height > 0 &&
               grey.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

class BackgroundPicture {
public:
    explicit BackgroundPicture(Application&) {}

    // Shows `picture` from now on. Its bytes are borrowed: the owner keeps them as they are until
    // it shows another picture or clears.
    void Show(GreyPicture picture) { shown = picture; }
    void Clear() { shown = {}; }
    // The picture to draw; not valid() when there is none.
    const GreyPicture& picture() const { return shown; }

private:
    GreyPicture shown;
};

}  // namespace rt
