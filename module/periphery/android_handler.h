// A test of the host bridge from the scene: calls MainActivity's Sum(5, 3) and OnAppFinished
// on the host. Its methods are also messages by name, so a control or the host can reach them;
// "Receive" (the host's answer) does nothing.
#pragma once

#include <string>

#include "runtime/core/component.h"

namespace arhunt {

class AndroidHandler : public rt::Behaviour {
public:
    void Awake() override;
    void Start() override {}

    void OnClickToJavaFunSum();
    void OnAppMethod(const std::string& msg);
    void Receive(const std::string& str);
};

}  // namespace arhunt
