// NumberValue of any text, and NumberText of any single-precision value read back.

#include <cmath>
#include <cstring>
#include <limits>

#include "common/numbers.h"
#include "fuzz/fuzz_support.h"

using namespace craps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzz::Bytes(data, size);
    float value = NumberValue(bytes);
    fuzz::Check(!std::isnan(value), "a text never reads as NaN");
    fuzz::Check(std::fabs(value) <= std::numeric_limits<float>::max(), "a text reads within the single-precision range");

    // The first four bytes as a value of any bits: NaN, infinities and denormals too.
    if (size >= 4) {
        float any = 0;
        std::memcpy(&any, data, sizeof any);
        std::string text = NumberText(any);
        fuzz::Check(text.size() <= 13, "NumberText stays within 13 characters");
        fuzz::Check(text[0] == ' ' || text[0] == '-', "a blank or a minus sign comes first");
        float back = NumberValue(text);
        if (std::isfinite(any)) {
            // Seven significant digits: what is read back is the value to within half of
            // the seventh digit (and the rounding of a single-precision number).
            double error = std::fabs(static_cast<double>(back) - static_cast<double>(any));
            fuzz::Check(error <= 5.7e-7 * std::fabs(static_cast<double>(any)) + 1.5e-45, "the text reads back");
            // Banks and bets are whole dollars or halves: those come back exactly.
            if (std::fabs(any) < 1e6f && any * 2 == std::floor(any * 2))
                fuzz::Check(back == any, "a whole or half amount reads back exactly");
        }
    }
    return 0;
}
