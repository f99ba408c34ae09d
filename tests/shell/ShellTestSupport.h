#pragma once

#include "platform/core/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace shelltest {

inline std::string fixtures() {
    const char* f = std::getenv("VAELGRIM_TEST_FIXTURES");
    return std::string(f ? f : "tests/fixtures") + "/shell";
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vg-shell-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Files are read inside the application or storage folder and written only in the
// storage folder; tests point both at their own places.
inline void useRoots(const std::string& application, const std::string& storage) {
    vaelgrim::FileSystem::instance().setRoots(application, storage);
}

} // namespace shelltest
