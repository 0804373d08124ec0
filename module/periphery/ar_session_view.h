// Starts the AR session once the device is known to support AR; on a device without AR it
// puts "您的手機不支援AR功能" on the title window's error line. Properties: {"m_Session": the
// name of the object carrying the AR session}.
#pragma once

#include <string>

#include "runtime/ar/ar_session.h"
#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/task.h"

namespace arhunt {

class ARSessionView : public rt::Behaviour {
public:
    rt::Ref<rt::ARSession> m_Session;

    void Awake() override;
    void Start() override;
    void LoadProperties(const nlohmann::json& properties) override;

private:
    rt::Task<> CheckAndStart();
    std::string sessionObject;
};

}  // namespace arhunt
