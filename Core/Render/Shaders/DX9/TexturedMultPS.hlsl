// gPixelShaderTexturedMultText
texture g_MeshTexture;
sampler TextureSampler = sampler_state
{
    Texture = <g_MeshTexture>;
    MipFilter = LINEAR;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};
float4 pixel_shader(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0
{
    return col * tex2D(TextureSampler, uv);
}
