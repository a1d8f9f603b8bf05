#pragma once
// Told to subscribers after the screen mode changed (the options dialog shows the new mode), or
// when a switch to windowed was refused because no window fits the work area.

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

    // The new mode is windowed (after a refusal: the mode kept, full screen).
    bool mWindowed = true;
    // Windowed was asked for and refused: even a window of half the design size does not fit
    // this work area (pixels). What the player is shown is the subscriber's to say.
    bool mRefused = false;
    int mWorkWidth = 0;
    int mWorkHeight = 0;
};

}  // namespace framework
