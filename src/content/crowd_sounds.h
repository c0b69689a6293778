// The crowd's recordings for the stadium's endless chain: a murmur, a chant, applause and a
// wave of noise going round the stands. Every one starts and ends on the same murmur bed at
// the same level, so one runs into the next without a seam whatever the order.
#pragma once

#include <vector>

#include "platform/audio/audio.h"

namespace sk::content {

/// Made once per process from fixed seeds; 4-12 s each.
const std::vector<AudioClipPtr>& CrowdRecordings();

}  // namespace sk::content
