/*
 * Seeds a 64-bit Mersenne Twister from the high-resolution clock's tick count and draws uniform
 * doubles in [0, 1) from it.
 */
#include "core/base/seams.h"

#include <chrono>

namespace nibnib {

void ClockSeededRandom::seedFromClock()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<std::mt19937_64::result_type>(now));
}

double ClockSeededRandom::next()
{
    return m_uniform(m_engine);
}

} // namespace nibnib
