/*
 * Links child to parent through a copy of source_, which shares its stop state.
 */
#include "core/async/linked_stop_source.h"

#include <utility>

namespace velmora {

LinkedStopSource::LinkedStopSource(std::stop_token parent)
    : link_(std::move(parent), Forward{source_}) {}

}  // namespace velmora
