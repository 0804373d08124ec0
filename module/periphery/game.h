// The host bridge twin: a stand-alone component for a scene that carries it instead of the AR
// manager. It repeats the AR manager's screen set-up, game-event handlers and host calls, keeps
// the session's ids in the preferences and its access token in the protected credential
// store, and adds the logger toggle and the coupon screen.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

class Game : public rt::Behaviour {
public:
    static constexpr std::int32_t version = 102;
    // The last Game created: a weak handle, absent once its object is gone.
    static inline rt::Ref<Game> Instance;
    std::string platform;
    bool backed = false;

    rt::Ref<rt::SceneObject> ARView;
    rt::Ref<rt::SceneObject> LogView;
    bool showlogger = false;

    void Awake() override;
    void Start() override;
    void LoadProperties(const nlohmann::json& properties) override;

    // Host messages.
    // Stores user id and device id in the preferences ("userId", "deviceId") and the access token
    // in the credential store ("token"); fewer than three parts store nothing.
    void CallAppFun(const std::string& str);
    void IosExitFromQr() {}
    void TestOpenQRActivity() {}
    void TestCallAppFun();

    void onGameStart();
    void onGameClose();
    void ShowLogger();

    // Calls into the host; failures are dropped.
    void HideSplash();
    void OpenQRActivity();
    void OpenAdvActivity(const std::string& eventLink);
    void OpenEventActivity(const std::string& url);
    void OpenQuanActivity();
    void ChangeSplash();
    // The host method's result, or "" when the call fails.
    std::string CallNativeMethod(const std::string& methodName);
    void CallNativeMethodVoid(const std::string& methodName);

private:
    std::string arViewPath;
    std::string logViewPath;
};

}  // namespace arhunt
