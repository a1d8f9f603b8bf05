#pragma once
// A draw of a mesh's vertices and indices, copied into the caches, in the context's colour
// and tint, with the state's shader (the mesh code sets texture, projection and shader).

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/Mesh.h"
#include "Core/Render/VertexFormat.h"

namespace render {

class DrawParam;

using MeshSV2D = Mesh<SVertex2D, unsigned int>;

class DrawMeshParam : public GraphicsFriend {
public:
    // mesh must outlive the draw.
    DrawMeshParam(Graphics* graphics, const MeshSV2D* mesh);

    BRResultEnum Draw(DrawParam* pending);

    const MeshSV2D* mMesh;
};

}  // namespace render
