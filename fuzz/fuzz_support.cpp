#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace craps::fuzz {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

const std::string& ScratchDirectory() {
    // Kept for the whole run: the removal at exit runs after static objects are gone.
    static const std::string* directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "craps-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
        auto* made = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*directory, ignored);
        });
        return made;
    }();
    return *directory;
}

}  // namespace craps::fuzz
