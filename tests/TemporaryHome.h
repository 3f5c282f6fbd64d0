#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/** Every test program runs with a HOME of its own, so nothing it does (the presets folder,
    settings) touches the real user's files. Removed when the program ends. */
class TemporaryHome final
{
public:
    TemporaryHome()
    {
        std::error_code ignored;
        auto pattern = (std::filesystem::temp_directory_path (ignored) / "tessaline-test-home-XXXXXX").string();

        if (mkdtemp (pattern.data()) != nullptr)
            folder = pattern;

        setenv ("HOME", pattern.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~TemporaryHome()
    {
        std::error_code ignored;

        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::filesystem::path folder;
};
