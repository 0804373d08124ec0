#include "module/session/ar_manager.h"

#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_title_window.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(ARManager);

void ARManager::Start()
{
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    ui->CloseAll();
    ui->Show<UI_ARViewWindow>(-1);
    ui->Show<UI_TitleWindow>(-1);
}

void ARManager::OnDestroy()
{
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    ui->Close<UI_ARViewWindow>();
    ui->Close<UI_TitleWindow>();
}

}  // namespace arhunt
