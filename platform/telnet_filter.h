#pragma once

// The telnet layer of a caller who comes in over a socket. Usually the BBS has done the
// option negotiation before the door starts; whatever of it still arrives (late answers,
// the client's own offers, window sizes) belongs to no prompt, so it is taken out of the
// input here and never answered, echoed or typed. A door handed a fresh connection by a
// launcher that negotiates nothing does the negotiation itself: it offers to echo and to
// suppress go-ahead, and answers what the client asks. Nothing in here touches the machine.

#include <cstdint>
#include <string>
#include <string_view>

namespace craps {

namespace telnet {
inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSubnegotiation = 250;
inline constexpr unsigned char kSubnegotiationEnd = 240;
inline constexpr unsigned char kEcho = 1;
inline constexpr unsigned char kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetFilter {
public:
    TelnetFilter() = default;
    // A filter that negotiates: Offer() is what it sends first, and Replies() what it has
    // to say to the client's requests since the last call.
    static TelnetFilter Negotiating();
    std::string Offer();
    std::string Replies();

    // The caller's bytes of this read with the telnet commands taken out: IAC IAC is one
    // byte 255, CR NUL and CR LF are one CR (Enter). A command cut in two by the reads is
    // finished in the next call.
    std::string Take(std::string_view bytes);

    // The door's bytes as they go on the wire: every 255 doubled, so that the caller's
    // telnet program shows it rather than reading a command.
    static std::string Escape(std::string_view bytes);

private:
    enum class State : std::uint8_t { kData, kCommand, kOption, kSub, kSubCommand, kAfterCr };
    void TakeByte(unsigned char byte, std::string& out);
    void Answer(unsigned char command, unsigned char option);
    void Reply(unsigned char command, unsigned char option);

    State state_ = State::kData;
    unsigned char command_ = 0;
    bool negotiating_ = false;
    // What the door does (echo, suppress go-ahead), what it has refused to do and what it
    // has asked the client not to do, by option: no request is answered twice, and no
    // answer starts a loop.
    bool doing_[256] = {};
    bool refusedToDo_[256] = {};
    bool refusedClients_[256] = {};
    std::string replies_;
};

}  // namespace craps
