#pragma once

// FidoNet-technology addresses (zone:net/node, or zone:net/node.point for a point) and the
// names a Binkley-style outbound (BSO) files the mail of an address under.

#include <optional>
#include <string>
#include <string_view>

namespace craps {

struct FtnAddress {
    int zone = 0, net = 0, node = 0, point = 0;

    auto operator<=>(const FtnAddress&) const = default;
};

// "21:1/100" or "21:1/100.5"; nothing else (no domain, no blanks). Every part 0 to 32767,
// the zone from 1.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);
// The address as it is written, the point only when there is one.
std::string FtnText(const FtnAddress& address);
// The address as a part of a file or folder name: 21-1-101, or 21-1-101-5 for a point.
std::string AddressSlug(const FtnAddress& address);

// Where the file attach list (.flo) of an address lies in a BSO outbound: in the base
// folder for the home zone, in the base folder's name with ".015" added for zone 21
// elsewhere; named by net and node as eight hex digits, and a point's list in its node's
// ".pnt" folder under the point as eight hex digits.
struct BsoPlace {
    std::string zoneFolder;   // empty for the home zone, else ".0zz" to add to the base
    std::string pointFolder;  // empty for a node
    std::string baseName;     // the list's name without its extension
};
BsoPlace BsoPlaceOf(const FtnAddress& address, int homeZone);

}  // namespace craps
