/*
 * Builds handlers identified by a key; KeyedTag as their method type keeps them unequal to
 * member-function handlers.
 */
#include "services/EventFunc.h"

namespace gemfall {

EventFunc EventFunc::Keyed(const void* key, std::function<void(EventArgs*)> fn) {
    if (!key) throw engine::MissingArgumentError("key");
    if (!fn) throw engine::MissingArgumentError("fn");
    return EventFunc(key, std::type_index(typeid(KeyedTag)), std::move(fn));
}

}  // namespace gemfall
