// The singleton bases, each with its own creation rule:
//  Singleton<T>         a plain object made on first access;
//  SingletonMono<T>     the first T component created in the scene;
//  MonoSingleton<T>     found in the scene or made on a new object "_T" on first access, then Init;
//  SingletonAutoMono<T> made on a new surviving object "T" on first access.
// An instance whose object has been destroyed counts as absent.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "runtime/core/application.h"
#include "runtime/core/component.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

// T's class name without its namespace.
template <class T>
std::string ClassName()
{
    std::string name = rt::TypeName(typeid(T));
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <class T>
class Singleton {
public:
    static T& Instance()
    {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }

private:
    static inline std::unique_ptr<T> instance;
};

template <class T>
class SingletonMono : public rt::Behaviour {
public:
    static inline rt::Ref<T> Instance;

    // The creation step: the first T becomes the instance; later ones keep running, unlisted.
    void Awake() override
    {
        if (!Instance) Instance = static_cast<T*>(this);
    }
};

template <class T>
class MonoSingleton : public rt::Behaviour {
public:
    static T* Instance()
    {
        if (T* existing = instance.Get()) return existing;
        auto& app = rt::Application::Current();
        T* found = app.FindObjectOfType<T>();
        if (!found) {
            std::string name = ClassName<T>();
            name.insert(0, 1, '_');
            found = app.CreateObject(std::move(name))->template AddComponent<T>();
        }
        instance = found;
        found->Init();
        return found;
    }
    virtual void Init() {}

private:
    static inline rt::Ref<T> instance;
};

template <class T>
class SingletonAutoMono : public rt::Behaviour {
public:
    static T* GetInstance()
    {
        if (T* existing = instance.Get()) return existing;
        rt::SceneObject* object = rt::Application::Current().CreateObject(ClassName<T>());
        object->SetSurviveSceneChange();
        T* made = object->AddComponent<T>();
        instance = made;
        return made;
    }

private:
    static inline rt::Ref<T> instance;
};

}  // namespace arhunt
