#pragma once
// What the play screen's panels (the bar, the figure panel, the quest and score panels) need
// of the level controller: the screen's particle holder, the figures the level has unlocked
// and the end of the clock. The level controller implements it.

#include <cstdint>

class ParticlesController;

class PanelHost {
public:
    // The holder of the screen's effects (the bar's "scroll_t1", the figure panel's sparkles);
    // it outlives every panel. Null leaves the effects out.
    virtual ParticlesController* GetScreenParticles() = 0;
    // The bar's clock has reached 0; called again on every later frame at 0.
    virtual void OnTimeUp() = 0;

    // Figure numbers 1 to 4 the level has unlocked, copied from its record.
    bool IsFigureUnlocked(std::int32_t figure) const {
        for (std::int32_t i = 0; i < mFigureCount && i < 4; ++i) {
            if (mFigures[i] == figure) return true;
        }
        return false;
    }

    std::int32_t mFigures[4] = {};
    std::int32_t mFigureCount = 0;

protected:
    ~PanelHost() = default;
};
