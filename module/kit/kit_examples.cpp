/*
 * Demonstrates services looked up by interface type. Each Start builds a container of its own, so
 * the registrations end with the call, although the value DIPExample saves goes to the preferences
 * store.
 */
#include "module/kit/kit_examples.h"

#include "module/frame/logger.h"
#include "module/kit/bluetooth_manager.h"
#include "module/kit/ioc_container.h"
#include "module/kit/storage.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(DIPExample);
RT_REGISTER_COMPONENT(IOCExample);

void BluetoothManager::Connect() { Logger::Log("蓝牙连接成功"); }

void DIPExample::Start()
{
    IOCContainer container;
    container.Register<IStorage>(std::make_shared<PreferencesStorage>());
    auto storage = container.Get<IStorage>();
    storage->SaveString("name", "运行时存储");
    Logger::Log(storage->LoadingString("name"));

    // Replaces the entry under IStorage. The local `storage` still shares ownership of the first
    // object, while the next Get returns the new one, which does not read the preferences.
    container.Register<IStorage>(std::make_shared<EditorStorage>());
    Logger::Log(container.Get<IStorage>()->LoadingString("name"));
}

void IOCExample::Start()
{
    IOCContainer container;
    container.Register<IBluetoothManager>(std::make_shared<BluetoothManager>());
    container.Get<IBluetoothManager>()->Connect();
}

}  // namespace arhunt
