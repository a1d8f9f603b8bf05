/*
 * Turns a stream into a list of animated objects, checks that their parent links form trees, and
 * points objects that name a mesh at entries of loaded mesh libraries. DoLoad runs these steps in
 * that order and empties the set when one fails. One FieldReader passes through the nested Read
 * calls and gathers the problem text that DoLoad logs. The objects hold bare mMesh pointers into
 * libraries kept by the handles in mLibraries, so DoUnLoad drops both.
 */
#include "Core/Animation/AnimData.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/FilePath.h"
#include "Core/LightWave/FieldReader.h"
#include "Core/LightWave/MeshLibrary.h"
#include "Core/Resource/ResourceManager.h"

#include <map>
#include <string>

namespace animation {

namespace {

// Library names that stand for no library.
const char* const kNoLibrary = "null";
const char* const kScreenLibrary = "screen_res";
const char* const kNoMesh = "null";

// Only a word of exactly 1 sets the flag, so 2 reads as false; a short read leaves the flag as it
// was.
BRResultEnum ReadFlag(lightwave::FieldReader& reader, bool& flag, const char* what) {
    std::uint32_t word = 0;
    if (reader.ReadU32(word, what) != BR_OK) return BR_FAIL;
    flag = word == 1;
    return BR_OK;
}

// Sets are asked for again and again (every dialog animation asks for its curves), and a handle
// released in between takes the set with it: the resource manager keeps the problem last logged
// for each set, so the same one is logged once a run; a new one or a load that succeeds clears it.
BRResultEnum FileProblem(const std::wstring& set, const std::wstring& problem) {
    if (resource::ResourceManager::Instance().NoteProblem(set, problem)) BR_LOG_ERROR(L"%s\n") % problem;
    return BR_FAIL;
}

}  // namespace

BRResultEnum AnimObject::Read(base::Stream& stream) {
    lightwave::FieldReader reader(stream);
    return Read(reader);
}

BRResultEnum AnimObject::Read(lightwave::FieldReader& reader) {
    if (reader.ReadString(mName, "object name") != BR_OK || reader.ReadString(mLibraryName, "library name") != BR_OK ||
        reader.ReadString(mMeshName, "mesh name") != BR_OK) {
        return BR_FAIL;
    }
    std::uint32_t parent = 0;
    if (reader.ReadU32(parent, "parent") != BR_OK) return BR_FAIL;
    mHasParent = parent != 0;
    // The file counts parents from 1: a word of 3 means object 2. Without a parent the index is 0,
    // which is also a real object, so mHasParent has to be tested first. CheckParents tests the
    // range, since the object count is not known here.
    mParentIndex = parent != 0 ? parent - 1 : 0;
    if (ReadFlag(reader, mAdditive, "additive flag") != BR_OK || ReadFlag(reader, mNotInherit, "not-inherit flag") != BR_OK ||
        ReadFlag(reader, mHasColour, "colour flag") != BR_OK) {
        return BR_FAIL;
    }
    if (mHasColour) {
        mColourEnvelopes = std::make_unique<std::array<Envelope, kColourChannelCount>>();
        for (Envelope& envelope : *mColourEnvelopes) {
            if (envelope.Read(reader) != BR_OK) return BR_FAIL;
        }
    } else {
        mColourEnvelopes.reset();
    }
    for (Envelope& envelope : mEnvelopes) {
        if (envelope.Read(reader) != BR_OK) return BR_FAIL;
    }
    return BR_OK;
}

AnimData::AnimData() = default;

AnimData::~AnimData() { DoUnLoad(); }

void AnimData::Release() { resource::ResourceManager::ReleaseResource(this); }

AnimObject* AnimData::FindObject(const std::string& name) const {
    for (const auto& object : mObjects) {
        if (object->mName == name) return object.get();
    }
    return nullptr;
}

// The problem text goes away with this local reader; DoLoad, which logs it, passes its own.
BRResultEnum AnimData::Read(base::Stream& stream) {
    lightwave::FieldReader reader(stream);
    return Read(reader);
}

BRResultEnum AnimData::Read(lightwave::FieldReader& reader) {
    std::uint32_t count = 0;
    // A time that is not a finite number would keep the set's players from ever ending.
    if (reader.ReadString(mHeader, "header") != BR_OK || reader.ReadFiniteF32(mStartTime, "start time") != BR_OK ||
        reader.ReadFiniteF32(mEndTime, "end time") != BR_OK || reader.ReadU32(count, "object count") != BR_OK) {
        return BR_FAIL;
    }
    // An object takes at least 148 bytes (12 + 16 + 120), so a count the rest of the stream cannot
    // hold is refused before reserve asks for its memory.
    if (reader.CheckCount(count, kAnimObjectMinSize, "object") != BR_OK) return BR_FAIL;
    mObjects.clear();
    mObjects.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto object = std::make_unique<AnimObject>(this);
        // An object joins the list only after a complete read, so the list never holds a half-read
        // one.
        if (object->Read(reader) != BR_OK) return BR_FAIL;
        mObjects.push_back(std::move(object));
    }
    // A parent may stand later in the file than its child, so links are checked once all objects
    // are in.
    return CheckParents(reader);
}

BRResultEnum AnimData::CheckParents(lightwave::FieldReader& reader) const {
    const std::uint32_t count = GetObjectCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const AnimObject& object = *mObjects[i];
        if (!object.mHasParent) continue;
        // The walk below indexes by parent without a check, so every parent index must be in range
        // first.
        if (object.mParentIndex >= count) {
            return reader.Fail("object " + std::to_string(i) + " ('" + object.mName + "') names parent " +
                               std::to_string(object.mParentIndex) + " of " + std::to_string(count) + " objects");
        }
    }
    // 0 not seen, 1 on the chain being walked, 2 known to reach a root.
    std::vector<std::uint8_t> state(count, 0);
    std::vector<std::uint32_t> chain;
    for (std::uint32_t i = 0; i < count; ++i) {
        chain.clear();
        std::uint32_t at = i;
        // The walk stops at a root, at an object known to reach one (2), or at one already met on
        // this walk (1).
        while (state[at] == 0) {
            state[at] = 1;
            chain.push_back(at);
            if (!mObjects[at]->mHasParent) break;
            at = mObjects[at]->mParentIndex;
        }
        // A root also ends with state 1, hence the parent test. If 0 and 1 name each other, the
        // walk from 0 marks both and comes back to 0, which has state 1 and a parent: a loop.
        if (state[at] == 1 && mObjects[at]->mHasParent) {
            return reader.Fail("object " + std::to_string(at) + " ('" + mObjects[at]->mName +
                               "') is its own ancestor");
        }
        for (std::uint32_t visited : chain) state[visited] = 2;
    }
    return BR_OK;
}

BRResultEnum AnimData::BindMeshes() {
    const std::wstring folder = file::GetFolderWithoutDrive(mName);
    for (const auto& object : mObjects) {
        if (object->mLibraryName == kNoLibrary || object->mLibraryName == kScreenLibrary ||
            object->mMeshName == kNoMesh) {
            continue;
        }
        // The first object to name a library creates an empty handle here and fills it below;
        // later objects with the same name find it filled and skip the load.
        RefCountedPtr<lightwave::MeshLibrary>& library = mLibraries[object->mLibraryName];
        if (!library) {
            const std::wstring path = folder + base::ToWide(object->mLibraryName, base::ENCODING_BYTES) + L".lib";
            library = resource::ResourceManager::GetResource<lightwave::MeshLibrary>(path);
            if (!library) {
                BR_LOG_ERROR(L"animation set %s cannot make mesh library %s\n") % mName % path;
                return BR_FAIL;
            }
            // A library that is already loaded keeps the renderer it has; otherwise the renderer
            // is handed over before Load.
            if (!library->IsLoaded()) {
                library->SetRender(mRender);
                const BRResultEnum result = library->Load();
                if (result != BR_OK) {
                    BR_LOG_ERROR(L"animation set %s: mesh library %s does not load\n") % mName % path;
                    return result;
                }
            }
        }
        object->mMesh = library->FindMesh(object->mMeshName);
        if (object->mMesh == nullptr) {
            BR_LOG_ERROR(L"animation set %s: object %s names mesh %s, which library %s lacks\n") % mName %
                base::ToWide(object->mName, base::ENCODING_UTF8) % base::ToWide(object->mMeshName, base::ENCODING_UTF8) %
                base::ToWide(object->mLibraryName, base::ENCODING_UTF8);
            return BR_FAIL;
        }
    }
    return BR_OK;
}

BRResultEnum AnimData::DoLoad() {
    // A failed earlier load may have left objects and libraries behind.
    DoUnLoad();
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance().GetFileInfo(mName));
    if (!info) return FileProblem(mName, L"cannot find animation set " + mName);
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) return FileProblem(mName, L"cannot open animation set " + mName);
    lightwave::FieldReader reader(*stream);
    if (Read(reader) != BR_OK) {
        DoUnLoad();
        return FileProblem(mName, L"animation set " + mName + L" is damaged: " +
                                      base::ToWide(reader.GetProblem(), base::ENCODING_UTF8));
    }
    // The file itself has been read, so its noted problem is cleared before binding. Binding
    // errors skip FileProblem and are logged on each attempt.
    resource::ResourceManager::Instance().ForgetProblem(mName);
    const BRResultEnum result = BindMeshes();
    if (result != BR_OK) DoUnLoad();
    return result;
}

BRResultEnum AnimData::DoUnLoad() {
    mObjects.clear();
    mLibraries.clear();
    return BR_OK;
}

}  // namespace animation
