// A texture sink for the benchmarks that only hands out names, so that painting and building
// are what is measured, not a driver.
#pragma once

#include <cstdint>

#include "platform/texture_sink.h"

struct NamingTextureSink : TextureSink {
    uint32_t next = 0;
    uint32_t upload(const uint8_t*, int, int, bool) override { return ++next; }
    void release(uint32_t) override {}
};
