#pragma once
// An animation set (".scn"): a start and an end time and an ordered list of animated objects,
// each with ten channel envelopes, optional colour envelopes and optionally a mesh of a mesh
// library found beside the set.
//
// File, little-endian, no padding (a string is a u32 byte count and that many bytes):
//   string header | f32 start time | f32 end time | u32 object count N | N objects
// Object:
//   string name | string library ("null" or "screen_res": none) | string mesh ("null": none)
//   u32 parent (0: none, k: object k - 1) | u32 additive | u32 not inherit | u32 has colour
//   (each flag true only when exactly 1)
//   [4 envelopes red, green, blue, tint amount, only with colour]
//   10 envelopes: position x, y, z, heading, pitch, bank, scale x, y, z, dissolve
//
// The reader refuses a parent that is no object of the set, the object itself or one of its
// own descendants: layers are built along these links, and a loop would never end.

#include "Core/Animation/Envelope.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Resource/Resource.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace render {
class Render;
}

namespace lightwave {
class FieldReader;
class MeshLibrary;
struct MeshEntry;
}  // namespace lightwave

namespace animation {

class AnimData;

// Channel envelopes in file order.
enum AnimChannel : std::uint32_t {
    kChannelPositionX = 0,
    kChannelPositionY,
    kChannelPositionZ,
    kChannelHeading,
    kChannelPitch,
    kChannelBank,
    kChannelScaleX,
    kChannelScaleY,
    kChannelScaleZ,
    kChannelDissolve,
    kChannelCount
};

// Colour envelopes in file order.
enum AnimColourChannel : std::uint32_t {
    kColourRed = 0,
    kColourGreen,
    kColourBlue,
    kColourTintAmount,
    kColourChannelCount
};

// Three strings, four words and ten envelope headers: the least an object record takes.
constexpr std::uint32_t kAnimObjectMinSize = 3 * 4 + 4 * 4 + kChannelCount * kEnvelopeHeaderSize;

class AnimObject {
public:
    explicit AnimObject(AnimData* owner) : mOwner(owner) {}
    AnimObject(const AnimObject&) = delete;
    AnimObject& operator=(const AnimObject&) = delete;

    // One object record; 1 on any short read.
    BRResultEnum Read(base::Stream& stream);
    BRResultEnum Read(lightwave::FieldReader& reader);

    AnimData* mOwner;
    std::string mName;
    std::string mLibraryName;
    std::string mMeshName;
    bool mHasParent = false;
    // Object index of the parent; meaningful only with mHasParent.
    std::uint32_t mParentIndex = 0;
    bool mAdditive = false;
    // The object's layer does not take its parent's opacity.
    bool mNotInherit = false;
    bool mHasColour = false;
    // Red, green, blue, tint amount; only with mHasColour.
    std::unique_ptr<std::array<Envelope, kColourChannelCount>> mColourEnvelopes;
    std::array<Envelope, kChannelCount> mEnvelopes;
    // A mesh of one of the owner's libraries (not owned); null until bound and for objects
    // without a mesh.
    lightwave::MeshEntry* mMesh = nullptr;
};

class AnimData : public resource::Resource {
public:
    AnimData();
    ~AnimData() override;

    void Release() override;
    // Finds the file under the resource name, reads it, validates the parents and binds the
    // meshes, loading each library once. Starts from the empty state, and a failure leaves it
    // empty.
    BRResultEnum DoLoad() override;
    // Deletes the objects and drops the libraries; name, header and times stay.
    BRResultEnum DoUnLoad() override;

    // The format above, from the stream's position: 1 on a short read, a count larger than
    // what is left or a parent link that is no tree. Objects read before a failure stay.
    BRResultEnum Read(base::Stream& stream);
    BRResultEnum Read(lightwave::FieldReader& reader);

    // The object at an index below GetObjectCount.
    AnimObject* GetObject(std::uint32_t index) const { return mObjects[index].get(); }
    std::uint32_t GetObjectCount() const { return static_cast<std::uint32_t>(mObjects.size()); }
    // The first object of that name (exact bytes); null when none.
    AnimObject* FindObject(const std::string& name) const;

    // Handed to every mesh library this set loads; not owned. Set before loading.
    render::Render* mRender = nullptr;
    // Kept, not interpreted.
    std::string mHeader;
    // Seconds.
    float mStartTime = 0.0f;
    float mEndTime = 0.0f;
    std::vector<std::unique_ptr<AnimObject>> mObjects;
    // One handle per distinct library some object binds, by the name in the file.
    std::map<std::string, RefCountedPtr<lightwave::MeshLibrary>> mLibraries;

private:
    // Every parent names another object and no chain of parents comes back to where it began.
    BRResultEnum CheckParents(lightwave::FieldReader& reader) const;
    BRResultEnum BindMeshes();
};

}  // namespace animation
