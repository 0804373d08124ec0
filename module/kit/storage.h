// Where a value is kept by key: the preferences store, or nowhere (an editor-only stand-in
// that always loads the empty string).
#pragma once

#include <string>

namespace arhunt {

class IStorage {
public:
    virtual ~IStorage() = default;
    virtual void SaveString(const std::string& key, const std::string& value) = 0;
    virtual std::string LoadingString(const std::string& key, const std::string& defaultvalue = "") = 0;
};

class PreferencesStorage : public IStorage {
public:
    void SaveString(const std::string& key, const std::string& value) override;
    std::string LoadingString(const std::string& key, const std::string& defaultvalue = "") override;
};

class EditorStorage : public IStorage {
public:
    void SaveString(const std::string& key, const std::string& value) override;
    std::string LoadingString(const std::string& key, const std::string& defaultvalue = "") override;
};

}  // namespace arhunt
