#pragma once

// What every fuzz target shares: a check that stops the run with a report, and a
// directory of its own for the files a door writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace craps::fuzz {

// Stops the fuzzer with the text when the condition fails: the input that did it is
// kept as a crash file.
void Check(bool condition, const char* what);

// A directory made once per run and removed at its end.
const std::string& ScratchDirectory();

// The input as text.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes bytes off the front of the input, and zero once it is used up.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Empty() const { return bytes_.empty(); }
    std::uint8_t Byte() {
        if (bytes_.empty()) return 0;
        auto byte = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }
    std::string_view Rest() { return std::exchange(bytes_, std::string_view()); }

private:
    std::string_view bytes_;
};

}  // namespace craps::fuzz
