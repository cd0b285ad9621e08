#pragma once
// A moment as a compact UTC stamp for file names: "20240611T081500Z".

#include <ctime>
#include <string>

namespace fernleaf {

std::string utc_stamp(std::time_t seconds);

}  // namespace fernleaf
