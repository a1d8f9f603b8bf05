// gPixelShaderTexturedTintText
texture g_MeshTexture;
sampler TextureSampler = sampler_state
{
    Texture = <g_MeshTexture>;
    MipFilter = LINEAR;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};
float4 pixel_shader(float4 col : COLOR0, float2 uv : TEXCOORD0, float2 tint : TEXCOORD1) : COLOR0
{
    float4 t = tex2D(TextureSampler, uv);
    return float4(t.rgb * tint.y + col.rgb * tint.x, t.a * col.a);
}
