// The argument of "SetEnterText": the AR view's animated big text. The window counts `sec`
// down in the caller's record while it runs.
#pragma once

#include <string>

namespace arhunt {

struct CountDown {
    CountDown(int sec, std::string content, float startScaleSize, float overScaleSize, float duration)
        : sec(sec), content(std::move(content)), startScaleSize(startScaleSize), overScaleSize(overScaleSize),
          m_Duration(duration)
    {
    }

    int sec;
    std::string content;
    float startScaleSize;
    float overScaleSize;
    float duration() const { return m_Duration; }

private:
    float m_Duration;
};

}  // namespace arhunt
