// Boots the module's main scene from the content folder, so that the windows are the real
// templates: after the first frame the AR view and the title window are open.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "module/frame/logger.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "module/ui/ui_manager.h"
#include "support/boot_fixture.h"

// Base for the window tests. Events are delivered through shared managers, so a test can trigger
// one and check the window on the next line.
class WindowFixture : public BootFixture {
protected:
    static constexpr float kFrame = 1.0f / 60;

    WindowFixture()
    {
        std::ifstream scene(std::string(ARHUNT_TEST_CONTENT) + "/Scenes/Main.scene.json");
        std::stringstream text;
        text << scene.rdbuf();
        Boot(text.str());
        app.Tick(kFrame);
        // Subscribing after the first frame means that stopCountDowns leaves out anything sent
        // while the scene was starting.
        stopListener = arhunt::EventManager::AddEventListener(arhunt::events::StopCountDown,
                                                              rt::Bind(this, &WindowFixture::Stopped));
    }

    template <class W>
    W* Window()
    {
        return arhunt::UIManager::Instance->Find<W>();
    }
    template <class W>
    W* Show()
    {
        return arhunt::UIManager::Instance->Show<W>(-1);
    }
    void RunFor(float seconds)
    {
        // Adding a half rounds to the nearest frame: 0.35 s gives 21 frames even if the float
        // division lands just below 21, where plain truncation would give 20.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) app.Tick(kFrame);
    }
    bool Logged(const std::string& line)
    {
        const auto lines = PlatformLines();
        // Matches a complete line, not a part of one.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Looks at the element's own flag only, so an element under a hidden parent still counts as
    // shown.
    static bool Shown(const rt::Component* element) { return element->sceneObject().activeSelf(); }
    template <class T>
    static bool Shown(const rt::Ref<T>& element)
    {
        return Shown(element.Get());
    }

    void Stopped() { ++stopCountDowns; }
    int stopCountDowns = 0;
    rt::Connection stopListener;
};
