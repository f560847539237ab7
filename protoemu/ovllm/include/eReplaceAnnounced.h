// The whole-object replacement of the interface-model classes: the hooks are
// told first, while they can still see the old contents next to the new
// ones, and only then does the object take the new contents (by exchange,
// so that what is not copied, such as the owner link, stays).
#pragma once

#include <type_traits>

template <class Item, class Hooks>
void EmProto_ReplaceAnnounced(Item& item, std::type_identity_t<Item> replacement,
                              void (Hooks::*announce)(const Item&, const Item&))
{
    (item.GetHooks().*announce)(item, replacement);
    item.Swap(replacement);
}
