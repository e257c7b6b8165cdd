// The settings reader on any file content: the pairs it loads are exactly those the file's lines
// hold, the typed getters read any value, and a save followed by a load gives back the same pairs.
#include "FuzzSupport.h"
#include "base/Settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile input;
    // The saved file goes through a real folder: Save writes a temporary file beside it and
    // renames it over. Memory-backed where the machine has it.
    static const std::string savePath = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/haulix-fuzz-settings-XXXXXX";
        FUZZ_CHECK(mkdtemp(&pattern[0]));
        return pattern + "/settings";
    }();

    CSettings settings;
    FUZZ_CHECK(settings.Load(input.Fill(data, size).c_str()));

    // The pairs the file's lines hold, by the file format: every line ended by a line feed, cut at
    // its first zero byte, split at its first "=", skipped without one. Compared in place, so that
    // an input of thousands of lines costs no string per line.
    const char* text = reinterpret_cast<const char*>(data);
    size_t pairs = 0;
    for (size_t start = 0, i = 0; i < size; ++i) {
        if (data[i] != '\n')
            continue;
        const size_t length = strnlen(text + start, i - start);
        const char* equals = static_cast<const char*>(memchr(text + start, '=', length));
        if (equals) {
            FUZZ_CHECK(pairs < settings.m_Entries.size());
            const auto& entry = settings.m_Entries[pairs++];
            const size_t keyLength = static_cast<size_t>(equals - (text + start));
            const size_t valueLength = length - keyLength - 1;
            FUZZ_CHECK(strlen(entry.first) == keyLength &&
                       memcmp(entry.first, text + start, keyLength) == 0);
            FUZZ_CHECK(strlen(entry.second) == valueLength &&
                       memcmp(entry.second, equals + 1, valueLength) == 0);
        }
        start = i + 1;
    }
    FUZZ_CHECK(settings.m_Entries.size() == pairs);

    // The getters search the pairs in order: the first few hundred show every way a value reads,
    // without a search per pair growing with the square of the file.
    const size_t looked = std::min<size_t>(settings.m_Entries.size(), 256);
    for (size_t i = 0; i < looked; ++i) {
        const auto& entry = settings.m_Entries[i];
        FUZZ_CHECK(entry.first && entry.second);
        FUZZ_CHECK(!strchr(entry.first, '=') && !strchr(entry.first, '\n'));
        FUZZ_CHECK(!strchr(entry.second, '\n'));
        // The first pair of a key is the one every getter sees.
        const char* value = settings.GetString(entry.first);
        FUZZ_CHECK(value);
        const bool truth = settings.GetBool(entry.first, true);
        FUZZ_CHECK(truth == (!*value || !strchr("0fFnN", *value)));
        (void)settings.GetInt(entry.first, 7);
        (void)settings.GetFloat(entry.first, 0.5f);
    }

    FUZZ_CHECK(settings.Save(savePath.c_str()));
    CSettings again;
    FUZZ_CHECK(again.Load(savePath.c_str()));
    FUZZ_CHECK(again.m_Entries.size() == settings.m_Entries.size());
    for (size_t i = 0; i < settings.m_Entries.size(); ++i) {
        FUZZ_CHECK(strcmp(again.m_Entries[i].first, settings.m_Entries[i].first) == 0);
        FUZZ_CHECK(strcmp(again.m_Entries[i].second, settings.m_Entries[i].second) == 0);
    }

    // Setting a value keeps the store's shape: the first pair of the key changes in place.
    if (!settings.m_Entries.empty()) {
        const std::string key = settings.m_Entries.back().first;
        const size_t count = settings.m_Entries.size();
        settings.SetInt(key.c_str(), -2147483647 - 1);
        FUZZ_CHECK(settings.m_Entries.size() == count);
        FUZZ_CHECK(settings.GetInt(key.c_str(), 0) == -2147483647 - 1);
    }
    return 0;
}
