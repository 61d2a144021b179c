// A fresh, empty folder under the system's temporary folder, current while
// the object lives; the previous current folder comes back and the scratch
// folder goes, with what is in it, when it ends. Same on every platform.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A new, empty folder under the system's temporary folder, named `prefix`
// and a random number. Throws std::filesystem::filesystem_error when none
// can be made.
inline std::filesystem::path MakeFreshFolder(const std::string& prefix)
{
    std::random_device seed;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / (prefix + std::to_string(seed()));
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
    throw std::filesystem::filesystem_error("every name tried is taken", base,
                                            std::make_error_code(std::errc::file_exists));
}

class ScratchFolder {
public:
    // Throws std::filesystem::filesystem_error when no folder can be made.
    explicit ScratchFolder(const std::string& prefix)
        : previous(std::filesystem::current_path()), path(MakeFreshFolder(prefix))
    {
        std::filesystem::current_path(path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};
