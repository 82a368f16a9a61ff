#include "platform/random.h"

int32_t random_state = 0;

int32_t step_random() {
    uint32_t s = static_cast<uint32_t>(random_state) * 907725u + 99979777u;
    random_state = static_cast<int32_t>(s & 0x7FFFFFFFu);
    return random_state;
}

int32_t random_below(uint32_t n) {
    uint32_t s = static_cast<uint32_t>(step_random());
    // Through uint32 so that an n above 2^31 wraps instead of overflowing the conversion.
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<double>(s) * (1.0 / 2147483648.0) * static_cast<double>(n)));
}
