/*
 * Passes the font itself in place of a context, which picks DrawTextParam's measuring constructor.
 */
#include "Core/Render/Font.h"

namespace render {

DrawUntransformedParam<DrawTextParam> Font::MeasureText(const std::wstring& text) {
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, &text));
}

}  // namespace render
