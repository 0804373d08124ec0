// Server answers: each record family read from the same text, and the text form written back
// for those the logs show.
#include <string_view>

#include "fuzz_support.h"
#include "module/net/bullet_list_return_data.h"
#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"

namespace {

template <class T>
void Read(std::string_view text)
{
    T record;
    std::string error;
    if (arhunt::ReadRecord(text, record, &error)) {
        if constexpr (arhunt::HasTextForm<T>) arhunt::ToText(record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Read<arhunt::EventLogInfo>(text);
    Read<arhunt::ARConfigData>(text);
    Read<arhunt::EventConfig>(text);
    Read<arhunt::EventImageData>(text);
    Read<arhunt::EventDetailData>(text);
    Read<arhunt::ModelPosition>(text);
    Read<arhunt::BulletListReturnData>(text);
    return 0;
}
