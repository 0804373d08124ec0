// What every fuzz target shares: the input as a byte span, and a quiet platform log (a refused
// input is logged, and a log line per run would drown the fuzzer's own output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/core/platform_log.h"

namespace fuzz {

inline std::span<const std::uint8_t> Input(const std::uint8_t* data, std::size_t size) { return {data, size}; }

inline int QuietLog()
{
    rt::PlatformLog::SetSink([](std::string_view) {});
    return 0;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::QuietLog(); }
