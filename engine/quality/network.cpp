// The network's store of names.
#include "engine/quality/network.h"

#include <limits>

namespace tamsel {

// Appends a name to one shared string and returns its offset and length; a name that would not fit
// goes to a separate list, returned as its index with kHeldApart.
NetworkName Network::AddName(std::string_view name) {
  constexpr std::size_t kReach = std::numeric_limits<std::uint32_t>::max() - 1;
  // The size is tested first so that the subtraction cannot wrap.
  if (name.size() <= kReach && names_.size() <= kReach - name.size()) {
    const NetworkName added{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size())};
    names_.append(name);
    return added;
  }
  held_apart_.emplace_back(name);
  return {static_cast<std::uint32_t>(held_apart_.size() - 1), kHeldApart};
}

}  // namespace tamsel
