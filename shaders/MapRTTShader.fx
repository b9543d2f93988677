velmor-effect 1
# The map board's area marks: the render target of marks (g_MeshTexture) laid over the zone
# picture, drawn as a pre-transformed quad with its colour and alpha.

param texture g_MeshTexture

technique MapRenderShader
pass P0
state AlphaBlendEnable true
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
vertex
vec4 VertexMain() {
    // Screen pixels to clip space, as pre-transformed vertices are drawn.
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    v_color0 = a_color0;
    v_tex0 = a_texcoord0;
    return vec4(ndc * w, a_position.z * w, w);
}
end
pixel
vec4 PixelMain() {
    return texture(g_MeshTexture, v_tex0.xy) * v_color0;
}
end
