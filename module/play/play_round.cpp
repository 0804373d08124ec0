/*
 * Ends one play and begins the next. The count goes up first, then the model requests stop, the
 * scene objects are destroyed, and only then is the state holding their references replaced. A
 * reference taken from State() earlier does not survive Next().
 */
#include "module/play/play_round.h"

#include <exception>
#include <string>

#include "module/frame/logger.h"
#include "module/session/main_scene_logic.h"
#include "runtime/ar/ar_anchor.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"

namespace arhunt {
namespace {

// Makes the object inactive and destroys it at the end of the frame.
void Remove(const rt::Ref<rt::SceneObject>& held)
{
    if (rt::SceneObject* object = held.Get()) {
        object->SetActive(false);
        rt::Application::Current().Destroy(object);
    }
}

}  // namespace

void PlayRound::RemoveAnchors()
{
    for (const auto& anchor : state->m_Anchors) {
        // Caught per anchor, so one failure is logged and the remaining anchors are still
        // destroyed.
        try {
            if (rt::ARAnchor* held = anchor.Get()) rt::Application::Current().Destroy(&held->sceneObject());
        } catch (const std::exception& error) {
            Logger::Log(std::string("RemoveAllAnchors: ") + error.what());
        }
    }
    state->m_Anchors.clear();
}

void PlayRound::Next()
{
    ++number;
    logic.StopTask(state->modelRequestTask);
    RemoveAnchors();
    for (const auto& [num, marker] : state->mTri_Instantiated) Remove(marker);
    for (const auto& [num, placed] : state->m_Instantiated) {
        // An entry without an object sends no "destroyed" event.
        if (!placed) continue;
        const auto loaded = state->m_ModelTemplateDictionary.find(num);
        // The name comes from the loaded record, which the old state owns; without a record or
        // pattern the event carries an empty name.
        const bool named = loaded != state->m_ModelTemplateDictionary.end() && loaded->second.patternEntity;
        Remove(placed);
        logic.modelEvents.Invoke("destroyed", num, named ? loaded->second.patternEntity->name.value_or("") : "");
    }
    state = std::make_unique<PlayState>();
}

}  // namespace arhunt
