/*
 * Turns the text of a network address into four numbers, and those back into text, a dashed slug
 * or the folder and base name for its files. Parsing consumes one view from left to right, so the
 * parts must be read in order, and a failed part refuses the whole address.
 */
#include "league/ftn_address.h"

#include <cstdio>

namespace craps {

namespace {

constexpr int kLargestPart = 32767;

// Reads a number of at most five digits up to the separator (or to the end, for a zero
// separator); moves text past both.
std::optional<int> Part(std::string_view& text, char separator) {
    std::size_t end = separator ? text.find(separator) : text.size();
    // Checked before the loop, so value stays at 99999 or less and cannot overflow.
    if (end == std::string_view::npos || end == 0 || end > 5) return std::nullopt;
    int value = 0;
    for (char c : text.substr(0, end)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kLargestPart) return std::nullopt;
    text.remove_prefix(separator ? end + 1 : end);
    return value;
}

std::string Hex(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
    return text;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
    FtnAddress address;
    std::optional<int> zone = Part(text, ':'), net = zone ? Part(text, '/') : std::nullopt;
    if (!net) return std::nullopt;
    bool hasPoint = text.find('.') != std::string_view::npos;
    std::optional<int> node = Part(text, hasPoint ? '.' : '\0');
    // Without a dot the point is 0, so "2:280/464" and "2:280/464.0" parse alike, and FtnText
    // writes both without the point.
    std::optional<int> point = hasPoint && node ? Part(text, '\0') : std::optional<int>(0);
    if (!node || !point || !text.empty() || *zone == 0) return std::nullopt;
    address.zone = *zone;
    address.net = *net;
    address.node = *node;
    address.point = *point;
    return address;
}

std::string FtnText(const FtnAddress& address) {
    std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                       std::to_string(address.node);
    return address.point ? text + "." + std::to_string(address.point) : text;
}

std::string AddressSlug(const FtnAddress& address) {
    std::string slug = FtnText(address);
    for (char& c : slug)
        if (c == ':' || c == '/' || c == '.') c = '-';
    return slug;
}

// With home zone 1, 2:280/464.3 gives zone folder ".002", point folder "011801d0.pnt" and base
// name "00000003"; without the point, the base name is "011801d0". The width is a minimum: zones
// from 4096 take four hex digits.
BsoPlace BsoPlaceOf(const FtnAddress& address, int homeZone) {
    BsoPlace place;
    if (address.zone != homeZone) place.zoneFolder = "." + Hex(address.zone, 3);
    std::string node = Hex(address.net, 4) + Hex(address.node, 4);
    if (address.point) {
        place.pointFolder = node + ".pnt";
        place.baseName = Hex(address.point, 8);
    } else {
        place.baseName = node;
    }
    return place;
}

}  // namespace craps
