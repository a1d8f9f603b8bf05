#include "Framework/SwitchScreenModeMessage.h"

#include <vector>

namespace framework {

// Neither map is ever freed: the singletons go in an exit handler that may run after the
// static destructors of the moment, and a subscriber they delete (the options dialog among the
// game's frames) still unsubscribes.
SwitchScreenModeMessage::Map& SwitchScreenModeMessage::Subscribers() {
    static Map* const map = new Map;
    return *map;
}

SwitchScreenModeMessage::SenderMap& SwitchScreenModeMessage::SenderSubscribers() {
    static SenderMap* const map = new SenderMap;
    return *map;
}

std::unique_ptr<SwitchScreenModeMessage::Handler>& SwitchScreenModeMessage::Subscribe(const void* key) {
    return Subscribers()[key];
}

bool SwitchScreenModeMessage::Unsubscribe(const void* key) { return Subscribers().erase(key) != 0; }

void SwitchScreenModeMessage::Broadcast(const SwitchScreenModeMessage& message) {
    // The keys of the moment: one added meanwhile is not called, and each is looked up again,
    // so one removed meanwhile is not called either.
    std::vector<const void*> keys;
    for (const auto& entry : Subscribers()) keys.push_back(entry.first);
    for (const void* key : keys) {
        const auto sender = SenderSubscribers().find(key);
        if (sender != SenderSubscribers().end() && sender->second) sender->second->Invoke(message, nullptr);
        const auto plain = Subscribers().find(key);
        if (plain != Subscribers().end() && plain->second) plain->second->Invoke(message);
    }
}

}  // namespace framework
