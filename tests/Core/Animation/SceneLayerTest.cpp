// Scene layers and mesh layers on the recording renderer: the layers a set becomes, depth
// order and the skipped layers, the clock, replacing a set, and the context state a mesh draw
// leaves behind.
#include "SceneFixture.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Animation/LoadAnimData.h"
#include "Core/Animation/SceneLWLayer.h"
#include "Core/LightWave/MeshLWLayer.h"
#include "Core/LightWave/MeshLibrary.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Shader.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layer {
namespace {

namespace sw = scenewriter;

// Gives each test a library of five quads, each with a texture of its own, so that a recorded draw
// can be traced back to its object by texture alone.
class SceneLayer : public gvtest::SceneTest {
protected:
    void SetUp() override {
        // Must come first: it makes the scratch folder current and publishes the renderer.
        gvtest::SceneTest::SetUp();
        sw::Library library;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            sw::AddQuad(library, name, std::string(name) + ".png", 0.0f, 0.0f, 8.0f, 8.0f);
            PutTexture(std::string("scene/images/") + name + ".png");
        }
        Put("scene/parts.lib", sw::WriteLibrary(library));
    }

    // The object and its mesh share a name. The parent number counts from one in file order, and 0
    // means no parent: a and b pass 1 for the pivot, which is layer 0 once loaded.
    static sw::Object Meshed(const std::string& name, std::uint32_t parent, float z) {
        sw::Object object;
        object.name = name;
        object.library = "parts";
        object.mesh = name;
        object.parent = parent;
        object.channels[sw::kPositionZ] = sw::Constant(z);
        return object;
    }

    // pivot at (100, 50) moving right by 10 per second, with a and b below it; c behind the
    // eye, d dissolved, e at the eye's plane and not inheriting opacity.
    RefCountedPtr<animation::AnimData> LoadScene() {
        sw::Scene scene;
        scene.endTime = 4.0f;
        sw::Object pivot;
        pivot.name = "pivot";
        // The keys give a slope of 10 per second but end at 1 s, well before the scene's end at 4
        // s. The post setting on the next line decides x after that.
        pivot.channels[sw::kPositionX] = sw::Linear({{0.0f, 100.0f}, {1.0f, 110.0f}});
        pivot.channels[sw::kPositionX].post = 5;
        pivot.channels[sw::kPositionY] = sw::Constant(50.0f);
        pivot.channels[sw::kHeading] = sw::Constant(0.0f);
        sw::Object a = Meshed("a", 1, -5.0f);
        sw::Object b = Meshed("b", 1, -10.0f);
        b.hasColour = 1;
        b.additive = 1;
        b.colour[0] = sw::Constant(1.0f);
        // Colour entry 3 is the tint amount; it comes out as mTintAmount 0.5 on b's layer.
        b.colour[3] = sw::Constant(0.5f);
        sw::Object c = Meshed("c", 0, 0.5f);
        sw::Object d = Meshed("d", 0, -1.0f);
        // A dissolve of 1 leaves opacity 0, which is why d is missing from the draws.
        d.channels[sw::kDissolve] = sw::Constant(1.0f);
        sw::Object e = Meshed("e", 0, 0.0f);
        e.notInherit = 1;
        // The order is part of the test data: it fixes both the parent numbers and the index of
        // each layer before the first draw.
        scene.objects = {pivot, a, b, c, d, e};
        Put("scene/set.scn", sw::WriteScene(scene));
        RefCountedPtr<animation::AnimData> set;
        EXPECT_EQ(LoadAnimData(L"scene/set.scn", set), BR_OK);
        return set;
    }

    // One frame of the scene; the device draws it made.
    std::vector<render::test::DeviceDraw> DrawFrame(Layer& root) {
        // The renderer's list is emptied first, so that the draws returned belong to this frame
        // alone.
        mRender.mDraws.clear();
        EXPECT_EQ(mRender.BeginScene(), BR_OK);
        {
            // The inner scope ends the Graphics object before the scene is closed.
            render::Graphics graphics(&mRender);
            EXPECT_EQ(root.Draw(&graphics), BR_OK);
        }
        EXPECT_EQ(mRender.EndScene(), BR_OK);
        EXPECT_EQ(mRender.Present(), BR_OK);
        // The draws are read only after the commands have been executed, so ending and presenting
        // the frame have to come before the list is copied.
        EXPECT_EQ(mRender.ExecuteCommands(), BR_OK);
        return mRender.mDraws;
    }

    // Works only for an object that has a mesh with a loaded texture, so not for the pivot.
    render::Texture* TextureOf(animation::AnimData& set, const char* object) {
        return set.FindObject(object)->mMesh->mTexture->GetTexture();
    }
};

// Checks the result of SetAnimData alone: nothing has been updated or drawn, so the layers are
// still in file order and already hold their values for time 0.
TEST_F(SceneLayer, BuildsOneLayerPerObjectAtTimeZero) {
    RefCountedPtr<animation::AnimData> set = LoadScene();
    SceneLWLayer scene;
    ASSERT_EQ(scene.SetAnimData(set), BR_OK);
    ASSERT_EQ(scene.mObjectLayers.size(), 6u);
    EXPECT_EQ(scene.GetTime(), 0.0f);
    EXPECT_EQ(scene.GetEndTime(), 4.0f);

    Layer* pivot = scene.mObjectLayers[0];
    // An object without a mesh becomes a plain layer. It draws nothing itself but still carries
    // its transform to a and b.
    EXPECT_EQ(dynamic_cast<MeshLWLayer*>(pivot), nullptr);
    EXPECT_EQ(pivot->GetParent(), &scene);
    EXPECT_EQ(pivot->GetChildren(), (Layer::ChildList{scene.mObjectLayers[1], scene.mObjectLayers[2]}));
    EXPECT_EQ(scene.GetChildren(),
              (Layer::ChildList{pivot, scene.mObjectLayers[3], scene.mObjectLayers[4], scene.mObjectLayers[5]}));
    EXPECT_EQ(pivot->mPosition.x, 100.0f);
    EXPECT_EQ(pivot->mPosition.y, 50.0f);

    auto* b = dynamic_cast<MeshLWLayer*>(scene.mObjectLayers[2]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mMesh, set->FindObject("b")->mMesh);
    // Here the tint switch follows the object's hasColour, which b sets and a does not.
    EXPECT_TRUE(b->mTinted);
    EXPECT_TRUE(b->mAdditive);
    EXPECT_EQ(b->mTintAmount, 0.5f);
    EXPECT_EQ(b->mPosition.z, -10.0f);
    EXPECT_FALSE(scene.mObjectLayers[1]->mTinted);
    EXPECT_TRUE(scene.mObjectLayers[1]->mInheritsOpacity);
    EXPECT_FALSE(scene.mObjectLayers[5]->mInheritsOpacity);
}

TEST_F(SceneLayer, DrawsVisibleLayersFarthestFirst) {
    RefCountedPtr<animation::AnimData> set = LoadScene();
    SceneLWLayer scene;
    scene.SetAnimData(set);
    const std::vector<render::test::DeviceDraw> draws = DrawFrame(scene);
    // c (z 0.5) is behind the eye and d is dissolved; e at z 0 is drawn.
    ASSERT_EQ(draws.size(), 3u);
    // Greater z is nearer: b at -10 comes first, then a at -5, then e at 0. The pivot also sits at
    // z 0 but has no mesh, so it adds no draw.
    EXPECT_EQ(draws[0].mState.mTexture, TextureOf(*set, "b"));
    EXPECT_EQ(draws[1].mState.mTexture, TextureOf(*set, "a"));
    EXPECT_EQ(draws[2].mState.mTexture, TextureOf(*set, "e"));
    EXPECT_EQ(draws[0].mState.mBlendMode, render::BLEND_ADD);
    EXPECT_EQ(draws[1].mState.mBlendMode, render::BLEND_ALPHA);
    RefCountedPtr<render::Shader> tint;
    mRender.GetShaderTexturedTint(tint);
    // b is tinted and so goes through the tint shader; a is not and must use another one.
    EXPECT_EQ(draws[0].mState.mShader, tint->GetImpl());
    EXPECT_NE(draws[1].mState.mShader, tint->GetImpl());
    // The list is left in depth order.
    EXPECT_EQ(scene.mObjectLayers[0]->mPosition.z, -10.0f);
    // Hidden layers are drawn all the same: the scene draws its object layers by depth alone.
    for (Layer* objectLayer : scene.mObjectLayers) objectLayer->mVisible = false;
    EXPECT_EQ(DrawFrame(scene).size(), 3u);
}

TEST_F(SceneLayer, TheClockRunsOnlyWhilePlayingAndIsNotWrapped) {
    RefCountedPtr<animation::AnimData> set = LoadScene();
    SceneLWLayer scene;
    scene.SetAnimData(set);
    Layer* pivot = scene.mObjectLayers[0];
    // A new scene is not playing, so Update succeeds without moving the clock.
    EXPECT_EQ(scene.Update(0.5f), BR_OK);
    EXPECT_EQ(scene.GetTime(), 0.0f);
    EXPECT_EQ(pivot->mPosition.x, 100.0f);
    scene.mPlaying = true;
    EXPECT_EQ(scene.Update(0.5f), BR_OK);
    // Half a second at 10 per second adds 5 to 100.
    EXPECT_EQ(pivot->mPosition.x, 105.0f);
    EXPECT_EQ(scene.Update(5.5f), BR_OK);
    // 0.5 + 5.5 = 6 lies beyond the end time of 4, and the clock neither stops nor starts again.
    // The pivot goes on to 100 + 6 * 10 = 160.
    EXPECT_EQ(scene.GetTime(), 6.0f);
    EXPECT_EQ(pivot->mPosition.x, 160.0f);  // past the end: the post-behaviour (linear) decides
    // SetTime can go backwards and applies the animations at once, with no Update needed: 100 +
    // 0.25 * 10 = 102.5.
    EXPECT_EQ(scene.SetTime(0.25f), BR_OK);
    EXPECT_EQ(pivot->mPosition.x, 102.5f);
}

TEST_F(SceneLayer, ASecondSetReplacesTheFirstSetsLayers) {
    RefCountedPtr<animation::AnimData> first = LoadScene();
    SceneLWLayer scene;
    scene.SetAnimData(first);
    sw::Scene other;
    sw::Object only;
    only.name = "only";
    other.objects = {only};
    Put("scene/other.scn", sw::WriteScene(other));
    RefCountedPtr<animation::AnimData> second;
    ASSERT_EQ(LoadAnimData(L"scene/other.scn", second), BR_OK);
    ASSERT_EQ(scene.SetAnimData(second), BR_OK);
    EXPECT_EQ(scene.mObjectLayers.size(), 1u);
    EXPECT_EQ(scene.GetChildren(), Layer::ChildList{scene.mObjectLayers[0]});
    // The old animations must go together with the old layers, or the controller would write into
    // layers that no longer exist.
    EXPECT_EQ(scene.mController->mAnims.size(), 1u);
    // Only the test's own reference is left, so the scene has let go of the first set.
    EXPECT_EQ(first.UseCount(), 1);
    // The old layers and animations are gone (the leak checker would say otherwise).
    EXPECT_TRUE(DrawFrame(scene).empty());
    // An empty reference is a valid argument: it clears the scene.
    scene.SetAnimData(RefCountedPtr<animation::AnimData>());
    EXPECT_TRUE(scene.mObjectLayers.empty());
    EXPECT_TRUE(scene.GetChildren().empty());
}

TEST_F(SceneLayer, DeletingTheSceneDeletesItsObjectLayers) {
    RefCountedPtr<animation::AnimData> set = LoadScene();
    Layer root;
    auto* scene = new SceneLWLayer;
    root.AddChild(scene);
    scene->SetAnimData(set);
    // Drawing first puts the layer list in depth order, so the deletion below works on a reordered
    // list.
    EXPECT_EQ(DrawFrame(root).size(), 3u);
    Layer* sceneLayer = scene;
    // Destroying the scene also takes it out of its parent, which is why root ends up without
    // children.
    DestroyLayer(sceneLayer);
    EXPECT_TRUE(root.GetChildren().empty());

    // Owners that delete the object layers themselves first, as the game's movies do, leave the
    // scene nothing to delete twice.
    auto* emptied = new SceneLWLayer;
    emptied->SetAnimData(set);
    Layer* taken = emptied->mObjectLayers[5];
    // RemoveChild only detaches. The layer stays alive and now belongs to the test, which deletes
    // it after the scene to show that the scene did not do so.
    emptied->RemoveChild(taken);
    emptied->DeleteChildren(true);
    delete emptied;
    delete taken;
    // Both scenes are gone by now, so this drops the last reference, and the set must leave the
    // resource map with it.
    set.Release();
    EXPECT_TRUE(resource::ResourceManager::GetResourceMap<animation::AnimData>().empty());
}

// Draws a mesh layer between two of the test's own state changes.
class MeshLayerState : public SceneLayer {};

TEST_F(MeshLayerState, TintAndShaderArePutBackButTheBlendModeStays) {
    RefCountedPtr<animation::AnimData> set = LoadScene();
    lightwave::MeshEntry* mesh = set->FindObject("a")->mMesh;
    ASSERT_EQ(mRender.BeginScene(), BR_OK);
    {
        render::Graphics graphics(&mRender);
        // These values differ from the ones the mesh layer uses (0.125 against 0.75), so state
        // that was not put back would show.
        graphics.SetTintAmount(0.125f);
        graphics.SetColor(math::Vector4(0.5f, 0.5f, 0.5f, 0.5f));
        math::Transform outer;
        graphics.SetTransform(&outer);

        MeshLWLayer tinted(mesh);
        tinted.mTinted = true;
        tinted.mAdditive = true;
        tinted.mTintAmount = 0.75f;
        EXPECT_EQ(tinted.DoDraw(&graphics), BR_OK);
        EXPECT_EQ(graphics.GetTintAmount(), 0.125f);
        EXPECT_EQ(graphics.GetShaderMode(), render::SHADER_MODE_TEXTURED_MULT);
        EXPECT_EQ(graphics.GetColor().a, 0.5f);
        EXPECT_EQ(graphics.GetTransform(), &outer);
        // The blend mode is the exception: it stays as the mesh left it. The plain mesh below sets
        // its own, so BLEND_ADD does not leak into the next mesh draw.
        EXPECT_EQ(graphics.GetBlendMode(), render::BLEND_ADD);

        RefCountedPtr<render::Shader> custom;
        mRender.GetShaderTexturedTint(custom);
        // Repeats the check with a caller's own shader in place, since both the custom mode and
        // the shader object have to come back.
        graphics.SetShader(custom.Get());
        MeshLWLayer plain(mesh);
        EXPECT_EQ(plain.DoDraw(&graphics), BR_OK);
        EXPECT_EQ(graphics.GetShaderMode(), render::SHADER_MODE_CUSTOM);
        EXPECT_EQ(graphics.GetCurrentShader(), custom.Get());
        EXPECT_EQ(graphics.GetBlendMode(), render::BLEND_ALPHA);
        // Graphics keeps the pointer it was given, and outer is destroyed before graphics at the
        // end of this scope, so it is detached first.
        graphics.SetTransform(nullptr);
    }
    mRender.EndScene();
    mRender.Present();
    ASSERT_EQ(mRender.ExecuteCommands(), BR_OK);
    ASSERT_EQ(mRender.mDraws.size(), 2u);
    // One quad counts as 2, so the count is of triangles.
    EXPECT_EQ(mRender.mDraws[0].mCount, 2u);
    RefCountedPtr<render::Shader> tint;
    mRender.GetShaderTexturedTint(tint);
    // The draw keeps the state it was made with, although the tint had been put back long before
    // the commands ran.
    EXPECT_EQ(mRender.mDraws[0].mState.mShader, tint->GetImpl());
    EXPECT_EQ(mRender.mDraws[0].mState.mTexture, mesh->mTexture->GetTexture());
}

}  // namespace
}  // namespace layer
