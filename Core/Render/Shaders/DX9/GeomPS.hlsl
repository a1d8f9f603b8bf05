// gPixelShaderGeomText
float4 pixel_shader(float4 col : COLOR0) : COLOR0
{
    return col;
}
