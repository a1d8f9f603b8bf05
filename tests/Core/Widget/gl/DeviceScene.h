#pragma once
// The device half of a GUI test on GL: the scratch folder as the working folder, a window with
// the Direct3D 9 back end of that size, bitmap fonts loaded on it, and one frame manager's frame
// drawn, read back and written as a PNG file.

#include "Core/App/Window.h"
#include "Core/File/FileManager.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/Window.h"
#include "tests/CairoArt.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gvtest {

// Works in a fresh scratch folder with no mounts until it goes, then returns to the folder before.
class SceneFolder {
public:
    SceneFolder() : mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(mScratch.Root());
        file::FileManager::Instance().mMounts.clear();
    }
    ~SceneFolder() { std::filesystem::current_path(mPrevious); }
    SceneFolder(const SceneFolder&) = delete;
    SceneFolder& operator=(const SceneFolder&) = delete;

    ScratchFolder& Scratch() { return mScratch; }

private:
    std::filesystem::path mPrevious;
    ScratchFolder mScratch;
};

// A windowed device with an orthographic projection; the device goes before its window.
class DeviceScene {
public:
    DeviceScene() = default;
    ~DeviceScene() {
        mRender.reset();
        if (mHandle != nullptr) win32::DestroyWindow(mHandle);
    }
    DeviceScene(const DeviceScene&) = delete;
    DeviceScene& operator=(const DeviceScene&) = delete;

    // Call through ASSERT_NO_FATAL_FAILURE.
    void Open(const wchar_t* className, int width, int height) {
        mWidth = width;
        mHeight = height;
        win32::WNDCLASSEXW windowClass;
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &win32::DefWindowProcW;
        windowClass.lpszClassName = className;
        win32::RegisterClassExW(&windowClass);
        mHandle = win32::CreateWindowExW(0, className, className, 0x82CA0000u, 0, 0, width, height, nullptr, nullptr,
                                         nullptr, nullptr);
        ASSERT_NE(mHandle, nullptr);
        mWindow.mHandle = mHandle;
        mWindow.mWindowed = true;
        mWindow.mActive = true;
        mRender = std::make_unique<render::RenderDX9>();
        render::RenderInitParam params;
        params.mWidth = width;
        params.mHeight = height;
        params.mWindowed = 1;
        params.mUseOrthoProjection = 1;
        ASSERT_EQ(mRender->InitRender(&mWindow, params), BR_OK);
    }

    render::RenderDX9* Render() { return mRender.get(); }

    // font/<name>.fnt, loaded for this device.
    RefCountedPtr<render::Font> LoadFont(const std::wstring& name) {
        RefCountedPtr<render::BMFont> bm = resource::ResourceManager::GetResource<render::BMFont>(L"font/" + name);
        bm->SetRenderer(mRender.get());
        EXPECT_EQ(bm->Load(), BR_OK);
        return RefCountedPtr<render::Font>(bm);
    }

    // Draws on black, then reads the back buffer into pixels (one 0xAARRGGBB word a pixel, rows
    // top down). Call through ASSERT_NO_FATAL_FAILURE.
    void DrawAndRead(const std::function<void(render::Graphics&)>& draw, std::vector<std::uint32_t>& pixels) {
        ASSERT_TRUE(mRender->BeginFrame());
        ASSERT_EQ(mRender->BeginScene(), BR_OK);
        const float black[4] = {0, 0, 0, 1};
        ASSERT_EQ(mRender->Clear(3, black, 1.0f, 0), BR_OK);
        {
            render::Graphics graphics(mRender.get());
            draw(graphics);
        }
        ASSERT_EQ(mRender->EndScene(), BR_OK);
        ASSERT_EQ(mRender->Present(), BR_OK);
        ASSERT_EQ(mRender->ExecuteCommands(), BR_OK);

        d3d9::UINT width = 0, height = 0;
        ASSERT_EQ(d3d9::ReadPixels(mRender->GetBackBufferSurface(), pixels, width, height), d3d9::D3D_OK);
        ASSERT_EQ(width, static_cast<d3d9::UINT>(mWidth));
        ASSERT_EQ(height, static_cast<d3d9::UINT>(mHeight));
    }

    // The manager's frames drawn and read back as above, and written to output.
    void DrawAndCapture(widget::FrameManager& manager, const std::filesystem::path& output,
                        std::vector<std::uint32_t>& pixels) {
        ASSERT_NO_FATAL_FAILURE(
            DrawAndRead([&](render::Graphics& graphics) { ASSERT_EQ(manager.Draw(&graphics), BR_OK); }, pixels));
        EXPECT_TRUE(WritePixelsPng(output.string(), pixels, mWidth, mHeight)) << output;
    }

private:
    int mWidth = 0;
    int mHeight = 0;
    win32::HWND mHandle = nullptr;
    app::Window mWindow{nullptr, false, false, false};
    std::unique_ptr<render::RenderDX9> mRender;
};

// One channel of a read-back pixel: 16 red, 8 green, 0 blue.
inline int Channel(std::uint32_t word, int shift) { return static_cast<int>((word >> shift) & 0xFFu); }

}  // namespace gvtest
