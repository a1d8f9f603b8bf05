#pragma once
// Told to subscribers after the screen mode changed (the options dialog shows the new mode).

#include "Core/Base/Delegate.h"

#include <map>
#include <memory>

namespace framework {

struct SwitchScreenModeMessage {
    using Handler = base::Delegate1<const SwitchScreenModeMessage&, void>;
    using SenderHandler = base::Delegate2<const SwitchScreenModeMessage&, const void*, void>;
    // Keys are the subscribers' addresses.
    using Map = std::map<const void*, std::unique_ptr<Handler>>;
    using SenderMap = std::map<const void*, std::unique_ptr<SenderHandler>>;

    // The key's delegate slot, inserted empty when missing; the subscriber stores its delegate there.
    static std::unique_ptr<Handler>& Subscribe(const void* key);
    // False when the key was not subscribed.
    static bool Unsubscribe(const void* key);
    // Calls every subscriber of the moment in key order; one removed meanwhile is not called.
    static void Broadcast(const SwitchScreenModeMessage& message);

    static Map& Subscribers();
    static SenderMap& SenderSubscribers();

    // The new mode is windowed.
    bool mWindowed = true;
};

}  // namespace framework
