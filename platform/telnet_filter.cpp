#include "platform/telnet_filter.h"

namespace craps {

std::string TelnetFilter::Take(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) TakeByte(static_cast<unsigned char>(c), out);
    return out;
}

void TelnetFilter::TakeByte(unsigned char byte, std::string& out) {
    switch (state_) {
    case State::kAfterCr:
        state_ = State::kData;
        // The NUL or LF that a telnet client sends after CR is part of the one Enter key.
        if (byte == '\0' || byte == '\n') return;
        [[fallthrough]];
    case State::kData:
        if (byte == telnet::kIac) {
            state_ = State::kCommand;
        } else {
            out += static_cast<char>(byte);
            if (byte == '\r') state_ = State::kAfterCr;
        }
        return;
    case State::kCommand:
        if (byte == telnet::kIac) {
            out += static_cast<char>(byte);
            state_ = State::kData;
        } else if (byte >= telnet::kWill) {
            state_ = State::kOption;  // WILL, WONT, DO, DONT: one option byte follows
        } else if (byte == telnet::kSubnegotiation) {
            state_ = State::kSub;
        } else {
            state_ = State::kData;  // NOP, GA, AYT, BRK, a stray SE...: nothing to type
        }
        return;
    case State::kOption: state_ = State::kData; return;
    case State::kSub:
        if (byte == telnet::kIac) state_ = State::kSubCommand;
        return;
    case State::kSubCommand:
        if (byte == telnet::kIac) {
            state_ = State::kSub;  // a 255 inside the subnegotiation's own data
        } else if (byte == telnet::kSubnegotiationEnd) {
            state_ = State::kData;
        } else {
            // A client that forgot the SE: the subnegotiation ends here and the byte is
            // the command it starts, so that the caller's keys are not swallowed for good.
            state_ = State::kCommand;
            TakeByte(byte, out);
        }
        return;
    }
}

std::string TelnetFilter::Escape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        out += c;
        if (static_cast<unsigned char>(c) == telnet::kIac) out += c;
    }
    return out;
}

}  // namespace craps
