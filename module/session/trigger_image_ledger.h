// The trigger images given to the tracker's run-time library, by picture: the same picture of
// the same event, loaded again (as every replay loads the images), is recognised under the name
// it was first added under instead of being added again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace rt {
class Texture;
}

namespace arhunt {

class TriggerImageLedger {
public:
    // The name under which this picture of `imageName` and `eventId` was added, if it was.
    std::optional<std::string> NameOf(const std::string& imageName, std::int64_t eventId, const rt::Texture& picture) const;
    void Remember(const std::string& imageName, std::int64_t eventId, const rt::Texture& picture, std::string name);
    void Clear() { added.clear(); }

private:
    struct Entry {
        std::size_t fingerprint;
        std::string name;
    };
    static std::size_t Fingerprint(const rt::Texture& picture);
    // By image name and event; a picture changed on the server under the same name replaces the entry.
    std::map<std::pair<std::string, std::int64_t>, Entry> added;
};

}  // namespace arhunt
