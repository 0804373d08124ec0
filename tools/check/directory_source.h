// An event read from an arhunt-server event directory: answers from events/<id>/ (with one
// user's overrides laid over them) and the "{{server}}/files/..." addresses from files/.
#pragma once

#include <filesystem>
#include <optional>

#include "check/event_source.h"

namespace check {

class DirectorySource : public EventSource {
public:
    DirectorySource(std::filesystem::path root, std::string eventId, std::optional<std::string> user = {});

    Fetched Answer(AnswerKind kind) override;
    std::string AnswerPlace(AnswerKind kind) const override;
    Fetched File(const std::string& url) override;
    std::string FilePlace(const std::string& url) const override;

private:
    std::filesystem::path AnswerFile(AnswerKind kind) const;
    // The file below files/ an address names; none for another address or an unsafe path.
    std::optional<std::filesystem::path> ServedFile(const std::string& url) const;

    std::filesystem::path root;
    std::string eventId;
    std::optional<std::string> user;
};

}  // namespace check
