/*
 * Draws two 64-bit numbers, fixes the bits that mark the kind of id, then writes the digits from
 * the highest four bits down.
 */
#include "module/session/request_id.h"

#include <cstdint>
#include <random>

namespace arhunt {

std::string NewRequestId()
{
    thread_local std::mt19937_64 random{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::uint64_t high = random(), low = random();
    // Counting digits from 0, digit 12 is bits 15 to 12 of high and becomes 4; digit 16 tops low
    // and becomes 8, 9, a or b.
    high = (high & ~0xf000ull) | 0x4000ull;                       // version 4
    low = (low & ~(0x3ull << 62)) | (0x2ull << 62);              // variant 10
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (int i = 0; i < 32; ++i) {
        const std::uint64_t half = i < 16 ? high : low;
        id += kDigits[(half >> (60 - 4 * (i % 16))) & 0xf];
        if (i == 7 || i == 11 || i == 15 || i == 19) id += '-';
    }
    return id;
}

}  // namespace arhunt
