// The AR manager: the border with the host and the session identity. It keeps what the host's
// session string says, fixes the screen set-up, opens the module's two lasting windows (the AR
// view and the title window) before its first frame and closes them when destroyed, and makes
// every call from the module into the host's Java classes. The host's messages reach it by name
// on its scene object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/frame/manager_base.h"
#include "module/session/trigger_image_ledger.h"
#include "runtime/ar/ar_session.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/ar/reference_image_library.h"
#include "runtime/core/atomic_string.h"
#include "runtime/core/ref.h"
#include "runtime/core/task.h"
#include "runtime/host/host_bridge.h"

namespace arhunt {

class ARManager : public ManagerBase<ARManager> {
public:
    // The module's AR version, sent with the arrangement query.
    static constexpr std::int32_t version = 102;

    // The session identity, from the host's session string; empty until it arrives. The
    // start-up waiting thread polls deviceId, so it is published whole (read it with Load()).
    std::string userId;
    rt::AtomicString deviceId;
    std::string token;
    std::string eventId;
    // The request id sent with the event server queries.
    std::string uuid;
    // The scene's AR components, taken once at boot; the library is none unless the tracker's
    // backend can add images at run time.
    rt::Ref<rt::ARSession> arSession;
    rt::Ref<rt::ARTrackedImageManager> arTrackedImageManager;
    std::shared_ptr<rt::MutableRuntimeReferenceImageLibrary> myRuntimeImageLibrary;
    // The trigger pictures given to that library, so that a picture loaded again is not added twice.
    TriggerImageLedger triggerImagesAdded;

    // The device id, safe to read from any thread.
    std::string DeviceId() const { return deviceId.Load(); }

    void Init() override;
    // Finds the AR session and image tracker and gives the tracker an empty run-time library,
    // switched off; a failure is logged as "InitImageLib" + its text and the fields set so far stay.
    // While the framework has not yet said whether AR is available, the library is made once it has.
    void GetARComponent();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Host messages.
    void CallAppFun(const std::string& str);
    void IosExitFromQr() {}
    void TestOpenQRActivity() {}
    void TestCallAppFun();

    void Genuuid();
    void onGameStart();
    void onGameClose();

    // Calls into the host. Failures are dropped: the user simply sees nothing happen.
    void HideSplash();
    void OpenQRActivity();
    void OpenAdvActivity(const std::string& eventLink);
    void OpenGuardActivity(const std::string& url);
    void OpenChartsActivity(const std::string& url);
    void OpenEventActivity(const std::string& url);
    // The award page with the signs of the tapped objects, in tap order, joined by ";".
    void OpenAwardActivity(const std::vector<std::string>& awardNum);
    void ChangeSplash();
    // The host method's result, or "" when the call fails.
    std::string CallNativeMethod(const std::string& methodName);
    void CallNativeMethodVoid(const std::string& methodName);

private:
    rt::Task<> MakeLibraryWhenAvailable();
    void MakeRuntimeLibrary();
    rt::TaskHandle availabilityWait;
};

// The screen set-up of the module: never sleeps, 60 frames a second, portrait only.
void FixScreenSetUp();
// The session string split at every ";", empty parts kept.
std::vector<std::string> SplitSession(const std::string& str);
// The session string as it may be logged: the access token (third part) replaced by "***".
std::string MaskedSession(const std::string& session);
// The running event's id, the beacon's category; "" before the manager exists.
std::string EventId();

}  // namespace arhunt
