#include "support/utc_stamp.hpp"

namespace fernleaf {

std::string utc_stamp(std::time_t seconds) {
  // A time past what the calendar fields hold leaves them zero: the stamp
  // still names a file, only not the right moment.
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

}  // namespace fernleaf
