#pragma once
// The holder of the play screen's effects, as a panel that spawns effects there sees it.

class ParticlesController;

class ScreenEffects {
public:
    // The holder of every effect above the play area; null when there is none.
    virtual ParticlesController* GetScreenParticles() = 0;

protected:
    ~ScreenEffects() = default;
};
