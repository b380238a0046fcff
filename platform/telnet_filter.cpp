#include "platform/telnet_filter.h"

#include <utility>

namespace craps {

TelnetFilter TelnetFilter::Negotiating() {
    TelnetFilter filter;
    filter.negotiating_ = true;
    return filter;
}

std::string TelnetFilter::Offer() {
    // The door echoes what the caller types, and never sends go-ahead: the client can
    // leave its line mode and send each key as it is typed.
    doing_[telnet::kEcho] = doing_[telnet::kSuppressGoAhead] = true;
    return {static_cast<char>(telnet::kIac), static_cast<char>(telnet::kWill), static_cast<char>(telnet::kEcho),
            static_cast<char>(telnet::kIac), static_cast<char>(telnet::kWill),
            static_cast<char>(telnet::kSuppressGoAhead)};
}

std::string TelnetFilter::Replies() { return std::exchange(replies_, {}); }

void TelnetFilter::Reply(unsigned char command, unsigned char option) {
    replies_ += static_cast<char>(telnet::kIac);
    replies_ += static_cast<char>(command);
    replies_ += static_cast<char>(option);
}

void TelnetFilter::Answer(unsigned char command, unsigned char option) {
    if (!negotiating_) return;
    bool offered = option == telnet::kEcho || option == telnet::kSuppressGoAhead;
    switch (command) {
    case telnet::kDo:
        // Agreeing to what the door offered needs no answer; anything else it will not do.
        if (offered && doing_[option]) return;
        if (!refusedToDo_[option]) Reply(telnet::kWont, option);
        refusedToDo_[option] = true;
        return;
    case telnet::kDont:
        if (doing_[option]) Reply(telnet::kWont, option);
        doing_[option] = false;
        return;
    case telnet::kWill:
        // The client's own options (terminal type, window size...): the door needs none.
        if (!refusedClients_[option]) Reply(telnet::kDont, option);
        refusedClients_[option] = true;
        return;
    default: return;  // WONT: nothing was asked of the client
    }
}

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
            command_ = byte;
            state_ = State::kOption;  // WILL, WONT, DO, DONT: one option byte follows
        } else if (byte == telnet::kSubnegotiation) {
            state_ = State::kSub;
        } else {
            state_ = State::kData;  // NOP, GA, AYT, BRK, a stray SE...: nothing to type
        }
        return;
    case State::kOption:
        state_ = State::kData;
        Answer(command_, byte);
        return;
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
