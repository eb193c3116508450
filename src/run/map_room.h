#pragma once

#include <utility>

namespace parkour {

/// Entries of a hash map made before they are needed: `staged` holds them (with whatever room
/// their values keep) under their keys, and EntryOf moves one into `map` when its key is first
/// asked for. Moving a node in is the same insertion as making it there, so the map's order is
/// what it would have been, and no allocation is made then.
template <class Map>
typename Map::iterator EntryOf(Map& map, Map& staged, const typename Map::key_type& key) {
    if (auto found = map.find(key); found != map.end()) return found;
    if (auto node = staged.extract(key)) return map.insert(std::move(node)).position;
    return map.try_emplace(key).first;
}

/// The value of `key` to keep room in: the map's own when it has the key, else a staged one.
template <class Map>
typename Map::mapped_type& RoomOf(Map& map, Map& staged, const typename Map::key_type& key) {
    if (auto found = map.find(key); found != map.end()) return found->second;
    return staged[key];
}

}  // namespace parkour
