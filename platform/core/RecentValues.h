// What was worked out for a few keys, found again by the key: measuring
// text, making fonts. A window asks for the same few again and again, so a
// short list searched in order beats a hash of keys that are costly to
// hash; a list that fills up (ever new keys) starts over.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class Key, class Value>
class TRecentValues {
public:
    explicit TRecentValues(size_t capacity) : capacity_(capacity) {}

    // The value kept for key, or the one make() gives, kept from now on;
    // the reference holds until the next Get.
    template <class Make>
    Value& Get(const Key& key, Make&& make) {
        for (auto& [k, v] : items_)
            if (k == key) return v;
        if (items_.size() >= capacity_) items_.clear();
        Value v = make();
        items_.emplace_back(key, std::move(v));
        return items_.back().second;
    }

private:
    size_t capacity_;
    std::vector<std::pair<Key, Value>> items_;
};
