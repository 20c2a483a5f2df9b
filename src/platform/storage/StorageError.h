#pragma once
// A failure to read or write the player's data; the message names the path
// and the system's reason.
#include <stdexcept>

namespace engine {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
