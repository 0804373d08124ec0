// The service registry of one application: T is the concrete architecture, made on first use
// with its parameterless constructor; its Init registers its services once per process.
#pragma once

#include <memory>

#include "module/kit/ioc_container.h"

namespace arhunt {

template <class T>
class Architecture {
public:
    virtual ~Architecture() = default;

    template <class U>
    static std::shared_ptr<U> Get()
    {
        MakeSureArchitecture();
        return mArchitecture->mContainer.template Get<U>();
    }

    template <class U>
    static void Register(std::shared_ptr<U> instance)
    {
        MakeSureArchitecture();
        mArchitecture->mContainer.template Register<U>(std::move(instance));
    }

protected:
    virtual void Init() = 0;

    IOCContainer mContainer;

private:
    static void MakeSureArchitecture()
    {
        if (mArchitecture) return;
        mArchitecture = std::make_unique<T>();
        static_cast<Architecture&>(*mArchitecture).Init();
    }

    static inline std::unique_ptr<T> mArchitecture;
};

}  // namespace arhunt
