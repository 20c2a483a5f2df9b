#pragma once
// Keeps a record that grows for as long as the app runs bounded: once it holds
// twice `keep` entries, the oldest are dropped so that the latest `keep` stay.
// Amortised constant time an entry; the record stays a plain vector.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
void KeepLatest(std::vector<T>& record, std::size_t keep) {
    if (record.size() >= 2 * keep) record.erase(record.begin(), record.end() - static_cast<std::ptrdiff_t>(keep));
}

}  // namespace engine
