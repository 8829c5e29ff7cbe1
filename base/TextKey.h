#pragma once

namespace varnel {

// One text of the language file: the numbers of its section and of its key.
// The named keys live in base/Texts.h.
struct TextKey {
    int section;
    int key;

    friend constexpr bool operator==(TextKey, TextKey) = default;
};

} // namespace varnel
