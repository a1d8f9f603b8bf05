/*
 * Feeds arbitrary bytes to the scene reader or the mesh library reader and checks what an accepted
 * input promises. A reader that refuses its input is a normal outcome and ends the run quietly.
 * When it accepts, a broken promise calls std::abort, which the fuzzer reports as a crash. The
 * stream and the object under test are locals, so no run affects the next.
 */
#include "tests/Core/Animation/fuzz/SceneFuzzCase.h"

#include "Core/Animation/AnimData.h"
#include "Core/Base/MemoryStream.h"
#include "Core/LightWave/MeshLibrary.h"

#include <cmath>
#include <cstdlib>

namespace gvtest {

namespace {

void EvaluateEverywhere(const animation::Envelope& envelope, float start, float end) {
    for (const animation::EnvelopeKey& key : envelope.mKeys) {
        if (!std::isfinite(key.mValue) || !std::isfinite(key.mTime)) std::abort();
    }
    // Tries both ends, the middle, points just and far outside, and extremes. For 0 to 4 that
    // includes 2, 4.00015, 5.75 and -0.6. The results are dropped; evaluation only has to return.
    const float times[] = {start, end, (start + end) * 0.5f, end + 0.00015f, end + 1.75f, start - 0.6f, -1e30f, 1e30f};
    for (float time : times) envelope.Evaluate(time);
    for (const animation::EnvelopeKey& key : envelope.mKeys) {
        envelope.Evaluate(key.mTime);
        envelope.Evaluate(key.mTime + 0.0001f);
    }
}

void RunScene(const std::uint8_t* data, std::uint32_t size) {
    base::MemoryStream stream(data, size);
    animation::AnimData set;
    if (set.Read(stream) != BR_OK) return;
    // A set that read has finite times and keys: its players always reach the end.
    if (!std::isfinite(set.mStartTime) || !std::isfinite(set.mEndTime)) std::abort();
    const std::uint32_t count = set.GetObjectCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const animation::AnimObject& object = *set.GetObject(i);
        // A set that read is a forest: every chain of parents ends within count steps.
        std::uint32_t at = i;
        for (std::uint32_t steps = 0; set.GetObject(at)->mHasParent; ++steps) {
            // With 3 objects a proper chain makes at most 2 moves, so a loop is caught once steps
            // reaches 3. The index is checked before it is used.
            if (steps >= count || set.GetObject(at)->mParentIndex >= count) std::abort();
            at = set.GetObject(at)->mParentIndex;
        }
        for (const animation::Envelope& envelope : object.mEnvelopes) {
            EvaluateEverywhere(envelope, set.mStartTime, set.mEndTime);
        }
        if (object.mHasColour != (object.mColourEnvelopes != nullptr)) std::abort();
        if (object.mColourEnvelopes) {
            for (const animation::Envelope& envelope : *object.mColourEnvelopes) {
                EvaluateEverywhere(envelope, set.mStartTime, set.mEndTime);
            }
        }
    }
}

void RunLibrary(const std::uint8_t* data, std::uint32_t size) {
    base::MemoryStream stream(data, size);
    lightwave::MeshLibrary library;
    if (library.ReadMeshes(stream) != BR_OK) return;
    // Every mesh that read can be drawn: its slices lie in the lists, its indices in its own
    // vertices.
    for (const lightwave::MeshEntry& entry : library.mEntries) {
        const auto& mesh = entry.mMesh;
        // An empty mesh may hold any pointer, so only used slices are checked. Ending exactly at
        // the end of the list is allowed.
        if (mesh.mVertexCount > 0 &&
            (mesh.mVertices < library.mVertices.data() ||
             mesh.mVertices + mesh.mVertexCount > library.mVertices.data() + library.mVertices.size()))
            std::abort();
        if (mesh.mIndexCount > 0 &&
            (mesh.mIndices < library.mIndices.data() ||
             mesh.mIndices + mesh.mIndexCount > library.mIndices.data() + library.mIndices.size()))
            std::abort();
        for (std::uint32_t i = 0; i < mesh.mIndexCount; ++i) {
            // Indices count from the mesh's own first vertex: with 4 vertices, 3 passes and 4
            // aborts.
            if (mesh.mIndices[i] >= mesh.mVertexCount) std::abort();
        }
    }
}

}  // namespace

void RunSceneFuzzCase(const std::uint8_t* data, std::size_t size) {
    // Empty input has no selector byte, and size - 1 would wrap. The upper limit keeps the cast
    // below exact.
    if (size == 0 || size > 0x7FFFFFFF) return;
    const auto rest = static_cast<std::uint32_t>(size - 1);
    if (data[0] % 2 == 0) {
        RunScene(data + 1, rest);
    } else {
        RunLibrary(data + 1, rest);
    }
}

}  // namespace gvtest
