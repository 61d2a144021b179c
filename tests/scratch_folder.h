// A fresh, empty folder under the system's temporary folder, current while
// the object lives; the previous current folder comes back and the scratch
// folder goes, with what is in it, when it ends. Same on every platform.
#pragma once

#include <filesystem>
#include <random>
#include <string>

class ScratchFolder {
public:
    // Throws std::filesystem::filesystem_error when no folder can be made.
    explicit ScratchFolder(const std::string& prefix) : previous(std::filesystem::current_path())
    {
        std::random_device seed;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            std::filesystem::path candidate = base / (prefix + std::to_string(seed()));
            if (std::filesystem::create_directory(candidate))
                path = candidate;
        }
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
