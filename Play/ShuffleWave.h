#pragma once
// The board's shuffle record and its animation: a diagonal wave from the top-left corner fades
// the chips out, one diagonal every 0.1 s, and one second after the start a second wave gives
// each diagonal its new colours and fades it back in.

#include <cstdint>
#include <vector>

class TavrinBoard;

struct ShuffleEntry {
    std::int32_t mColumn = 0;
    std::int32_t mRow = 0;
    std::int32_t mSourceColumn = 0;
    std::int32_t mSourceRow = 0;
    std::int32_t mNewColour = 0;
};

class ShuffleWave {
public:
    // Stores the board and makes room for that many entries.
    void Init(TavrinBoard* board, std::uint32_t cells);
    // Indices, timers and the delay back to the start of the waves; not done.
    void Start();
    // One frame of both waves.
    void Update(float dt);

    TavrinBoard* mBoard = nullptr;
    std::vector<ShuffleEntry> mEntries;
    std::uint32_t mCount = 0;
    std::uint32_t mOutIndex = 0;
    float mOutTimer = 0.0f;
    std::uint32_t mInIndex = 0;
    float mInTimer = 0.0f;
    // Seconds before the in-wave starts.
    float mDelay = 0.0f;
    bool mDone = true;
};
