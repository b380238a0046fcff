// The caller's bytes at the line's edge, as a terminal of either character set mixes its
// keys, its control sequences and its reports: the sequence filter and the UTF-8 decoder
// fed any bytes.

#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"
#include "terminal/caller_line.h"

using namespace craps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TerminalState terminal;
    // The first byte chooses the caller: UTF-8 or not.
    terminal.utf8Caller = (data[0] & 1) != 0;
    std::string keys;
    std::size_t fed = 0;
    for (std::size_t i = 1; i < size; ++i) {
        keys += TakeCallerByte(terminal, data[i]);
        ++fed;
        // Nothing is made up: never more keys than bytes came.
        fuzz::Check(keys.size() <= fed, "no more keys than bytes");
        fuzz::Check(terminal.sequences.Ended().size() <= 32, "a held sequence stays short");
        fuzz::Check(terminal.partialCharacter.size() < 4, "a partial character stays short");
    }
    // A code page 437 caller who sends no ESC gets every byte as it came, and without an
    // ESC nothing is held back.
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!terminal.utf8Caller && bytes.find('\x1b') == std::string::npos)
        fuzz::Check(keys == bytes, "cp437 keys pass as they are");
    if (bytes.find('\x1b') == std::string::npos) fuzz::Check(!terminal.sequences.Holding(), "no ESC, nothing held");
    // What a UTF-8 caller typed goes back out as the same UTF-8 (an ESC key would start a
    // sequence on the way back).
    if ((data[0] & 1) == 1 && keys.find('\x1b') == std::string::npos) {
        std::string out = Utf8FromCp437(keys);
        TerminalState again;
        again.utf8Caller = true;
        std::string back;
        for (unsigned char byte : out) back += TakeCallerByte(again, byte);
        fuzz::Check(back == keys, "decoded keys survive the way out and back");
    }
    return 0;
}
