// Request ids: random 128-bit identifiers written as 36 characters, 32 lower-case hexadecimal
// digits in the groups 8-4-4-4-12 joined by "-". They carry the version 4 (random) marks of
// RFC 4122, so they read as ordinary random UUIDs.
#pragma once

#include <string>

namespace arhunt {

// A new request id, from a per-thread 64-bit Mersenne Twister seeded by std::random_device.
std::string NewRequestId();

}  // namespace arhunt
