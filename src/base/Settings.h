// The settings store: text keys to text values, kept in a key=value file between runs.
#pragma once
#include <utility>
#include <vector>

class CSettings {
public:
    CSettings() = default;
    ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // Appends one pair per key=value line; false (store unchanged) when the file cannot be read.
    bool Load(const char* path);
    // Writes every pair in store order to a temporary file beside path, then renames it over path.
    // False, with the old file left as it was, when any step fails.
    bool Save(const char* path);

    // The first pair's value, owned by the store (valid until the key is set again); null if
    // absent.
    const char* GetString(const char* key) const;
    void SetString(const char* key, const char* value);
    void SetDefault(const char* key, const char* value);
    void SetDefaultBool(const char* key, bool value);

    bool GetBool(const char* key, bool defaultValue) const;
    void SetBool(const char* key, bool value);
    int GetInt(const char* key, int defaultValue) const;
    void SetInt(const char* key, int value);
    float GetFloat(const char* key, float defaultValue) const;
    void SetFloat(const char* key, float value);

    void Clear();

    // Owned new[] copies, key first, in the order the keys first entered the store.
    std::vector<std::pair<char*, char*>> m_Entries;
};

extern CSettings g_Settings;
