/*
 * Shows loading progress as text and bar, driven by two bus handlers that OnShow subscribes and
 * the inherited OnClose drops.
 */
#include "module/ui/windows/ui_loading_window.h"

#include <string>

#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "module/frame/ui_element.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UI_LoadingWindow);
UI_ELEMENT_ATTRIBUTE(UI_LoadingWindow, true, "UI/UI_LoadingWindow", 4);

void UI_LoadingWindow::Init()
{
    progress_Text = GetUI<rt::Text>("Progress/Progress_Text");
    fill_Image = GetUI<rt::Image>("Progress/Fill_Image");
}

void UI_LoadingWindow::OnShow()
{
    // The base OnShow is not called, so the window does not listen for language changes.
    listeners.Add(EventManager::AddEventListener(events::LoadingSceneProgress, rt::Bind(this, &UI_LoadingWindow::UpdateProgress)));
    listeners.Add(EventManager::AddEventListener(events::LoadSceneSucceed, rt::Bind(this, &UI_LoadingWindow::OnLoadSceneSucceed)));
    // A window shown again would otherwise display the figures of the previous load until the
    // first event.
    UpdateProgress(0);
}

void UI_LoadingWindow::UpdateProgress(float progressValue)
{
    // Takes a fraction and does not clamp it: 1 reads 100%, 1.5 would read 150%.
    const std::string percent = std::to_string(static_cast<int>(progressValue * 100)) + "%";
    rt::PlatformLog::Write(percent);
    progress_Text->text = percent;
    fill_Image->SetFillAmount(progressValue);
}

void UI_LoadingWindow::OnLoadSceneSucceed() { Close(); }

}  // namespace arhunt
