/*
 * Fills and runs a modal dialog that is reused from one pop to the next. Init finds the child
 * elements and wires the buttons, and OnShow clears the stage by hiding them. SingleButtonPop or
 * DoubleButtonPop then shows the buttons it needs and stores the texts and callbacks, so a pop has
 * to come after the showing, which would hide its buttons again. OnClose undoes the pauses that
 * OnShow made.
 */
#include "module/ui/windows/ui_pop_up_window.h"

#include "module/services/audio_manager.h"
#include "module/ui/event_manager.h"
#include "module/frame/ui_element.h"
#include "runtime/core/component_registry.h"
#include "runtime/ui/tween.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UI_PopUpWindow);
UI_ELEMENT_ATTRIBUTE(UI_PopUpWindow, true, "UI/UI_PopUpWindow", 3);

namespace {
void SetAudioPaused(bool paused)
{
    // Without an audio manager there is nothing to pause, and the dialog works silently.
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->SetIsPause(paused);
}
}  // namespace

void UI_PopUpWindow::Init()
{
    // The click handlers are added here and not in OnShow, where every showing would add one more
    // and a single click would run the callback several times.
    title_Text = GetUI<rt::Text>("BG/Title");
    content_Text = GetUI<rt::Text>("BG/ContentText");
    continue_Button_Text = GetUI<rt::Text>("BG/ContinueButton/Text");
    confirm_Button_Text = GetUI<rt::Text>("BG/ConfirmButton/Text");
    cancel_Button_Text = GetUI<rt::Text>("BG/CancelButton/Text");
    content_Image = GetUI<rt::Image>("BG/ContentImage");
    continue_Button = GetUI<rt::Button>("BG/ContinueButton");
    confirm_Button = GetUI<rt::Button>("BG/ConfirmButton");
    cancel_Button = GetUI<rt::Button>("BG/CancelButton");

    // Each callback is copied before the close, which must come first.
    continue_Button->onClick.Add([this] {
        // The callback may pop this dialog again and so assign continueAction anew; running the
        // local copy keeps the function whole while it runs. An empty callback means the button
        // only closes.
        const auto action = continueAction;
        Close();
        if (action) action();
    });
    confirm_Button->onClick.Add([this] {
        const auto action = confirmAction;
        Close();
        if (action) action();
    });
    cancel_Button->onClick.Add([this] {
        const auto action = cancelAction;
        Close();
        if (action) action();
    });
}

void UI_PopUpWindow::OnShow()
{
    UIPanelBase::OnShow();
    UI::Hide(continue_Button);
    UI::Hide(confirm_Button);
    UI::Hide(cancel_Button);
    SetAudioPaused(true);
    rt::TweenEngine::Current().PauseAll();
}

void UI_PopUpWindow::OnClose()
{
    UIPanelBase::OnClose();
    SetAudioPaused(false);
    rt::TweenEngine::Current().ResumeAll();
}

void UI_PopUpWindow::RegisterEventListener()
{
    // Lets a sender on the bus change the picture of the dialog without holding the window.
    listeners.Add(EventManager::AddEventListener(events::SetImage, rt::Bind(this, &UI_PopUpWindow::SetImage)));
}

void UI_PopUpWindow::ShowPicture(events::Image sprite)
{
    // A pop without a picture leaves content_Image as it was, both its visibility and its sprite.
    if (!sprite) return;
    UI::Show(content_Image);
    content_Image->sprite = std::move(sprite);
}

void UI_PopUpWindow::SingleButtonPop(std::string title, std::string content, events::Image sprite,
                                     events::Callback continueCallback, std::string continueBtn)
{
    UI::Show(continue_Button);
    UI::Hide(confirm_Button);
    UI::Hide(cancel_Button);
    ShowPicture(std::move(sprite));
    title_Text->text = std::move(title);
    content_Text->text = std::move(content);
    continue_Button_Text->text = std::move(continueBtn);
    // Assigned even when empty, so the callback of an earlier pop cannot run from this one. The
    // confirm and cancel callbacks keep their old values, behind hidden buttons.
    continueAction = std::move(continueCallback);
}

void UI_PopUpWindow::DoubleButtonPop(std::string title, std::string content, events::Image sprite,
                                     events::Callback confirmCallback, events::Callback cancelCallback,
                                     std::string confirmBtn, std::string cancelBtn)
{
    UI::Hide(continue_Button);
    UI::Show(confirm_Button);
    UI::Show(cancel_Button);
    ShowPicture(std::move(sprite));
    title_Text->text = std::move(title);
    content_Text->text = std::move(content);
    confirm_Button_Text->text = std::move(confirmBtn);
    cancel_Button_Text->text = std::move(cancelBtn);
    confirmAction = std::move(confirmCallback);
    cancelAction = std::move(cancelCallback);
}

void UI_PopUpWindow::SetImage(events::Image sp)
{
    UI::Show(content_Image);
    content_Image->sprite = std::move(sp);
}

}  // namespace arhunt
