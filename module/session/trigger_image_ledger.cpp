/*
 * Recognises a picture by its image name, its event and a fingerprint of its pixels and size.
 * Remember stores the fingerprint with the name used, and NameOf gives that name back only while
 * the fingerprint still matches.
 */
#include "module/session/trigger_image_ledger.h"

#include <functional>
#include <string_view>

#include "runtime/assets/texture.h"

namespace arhunt {

std::size_t TriggerImageLedger::Fingerprint(const rt::Texture& picture)
{
    const std::string_view bytes(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size());
    std::size_t seed = std::hash<std::string_view>{}(bytes);
    // The sides tell apart pictures with equal bytes but another shape: 2 by 8 adds 2 * 31 + 8 =
    // 70, while 4 by 4 adds 128.
    for (const int side : {picture.width, picture.height}) seed = seed * 31 + static_cast<std::size_t>(side);
    return seed;
}

std::optional<std::string> TriggerImageLedger::NameOf(const std::string& imageName, std::int64_t eventId,
                                                      const rt::Texture& picture) const
{
    const auto found = added.find({imageName, eventId});
    // A changed picture counts as not added; its old entry stays until Remember overwrites it.
    if (found == added.end() || found->second.fingerprint != Fingerprint(picture)) return std::nullopt;
    return found->second.name;
}

void TriggerImageLedger::Remember(const std::string& imageName, std::int64_t eventId, const rt::Texture& picture,
                                  std::string name)
{
    added[{imageName, eventId}] = {Fingerprint(picture), std::move(name)};
}

}  // namespace arhunt
