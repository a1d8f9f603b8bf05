// libFuzzer entry over the ".fnt" reader, and the layout, measuring and drawing of a text in
// every font it accepts. Page images resolve to one small image in a private folder beside the font's
// name. GV_FONT_FUZZ_VERBOSE prints each read's result.
#include "tests/Support/RecordingRender.h"

#include "Core/Base/MemoryStream.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/Win32/Process.h"

#include <random>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A 2 x 2 32-bit TGA, white with alpha.
void WritePage(const std::filesystem::path& path) {
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int i = 0; i < 4; ++i) out.write("\xFF\xFF\xFF\x80", 4);
}

struct Setup {
    Setup() {
        folder = std::filesystem::temp_directory_path() / ("gv_font_fuzz_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        WritePage(folder / "p.tga");
        name = win32::Utf8ToWide((folder / "f").string());
        render.mLogCalls = false;
        render.InitDefault();
    }
    ~Setup() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::wstring name;  // the font's name: its pages are looked up beside it
    render::test::RecordingRender render;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size > 1u << 20) return 0;
    RefCountedPtr<render::BMFont> font = resource::ResourceManager::GetResource<render::BMFont>(setup.name);
    font->SetRenderer(&setup.render);
    base::MemoryStream stream(data, static_cast<std::uint32_t>(size));
    const BRResultEnum read = font->ReadXml(&stream);
    if (std::getenv("GV_FONT_FUZZ_VERBOSE") != nullptr) std::fprintf(stderr, "read %d\n", static_cast<int>(read));
    // Measured and drawn whatever the read gave, then again without its pages: a font that
    // failed or was unloaded must draw nothing and touch nothing it no longer holds.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) font->DoUnLoad();
        const std::wstring text = L"Ab cd\tef\n\nghij klm \U00010041";
        render::TextStyle style;
        style.mWrapWidth = 40.0f;
        style.mFallbackCode = '?';
        style.mAlignment = render::TEXT_ALIGN_JUSTIFY;
        style.mFirstLineIndent = 3.0f;
        float measured[2] = {0.0f, 0.0f};
        font->DrawText(nullptr, nullptr, text, style, measured);
        render::PageRunList runs;
        font->CountPageRuns(text, style, font->FindFallback(style), runs);
        // And drawn, recorded and replayed.
        setup.render.mDraws.clear();
        setup.render.BeginFrame();
        setup.render.BeginScene();
        {
            render::Graphics graphics(&setup.render);
            graphics.SetFont(font.Get());
            graphics.DrawText(text)->SetStyle(style).SetBoxAlignment(render::TEXT_BOX_H_CENTER,
                                                                     render::TEXT_BOX_V_BASELINE);
        }
        setup.render.EndScene();
        setup.render.Present();
        setup.render.ExecuteCommands();
    }
    font.Release();
    return 0;
}
