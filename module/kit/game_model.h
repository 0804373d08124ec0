// The example architecture: Zoreruzize registers one GameModel, four counters starting at 0.
#pragma once

#include <cstdint>

#include "module/kit/architecture.h"
#include "module/kit/bindable_property.h"

namespace arhunt {

struct GameModel {
    BindableProperty<std::int32_t> KillCount;
    BindableProperty<std::int32_t> Gold;
    BindableProperty<std::int32_t> Score;
    BindableProperty<std::int32_t> BestScore;
};

class Zoreruzize : public Architecture<Zoreruzize> {
protected:
    void Init() override { Register<GameModel>(std::make_shared<GameModel>()); }
};

}  // namespace arhunt
