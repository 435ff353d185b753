// Heat vision: the frame's brightness mapped onto a cold-to-hot palette, with a
// faint interference band that depends on the start time and the random seed.
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 iResolution;   // visible size, design units
uniform float iGlobalTime;  // whole seconds when the shader was set
uniform float random;       // 0..9, drawn when the shader was set
varying vec4 v_color;
varying vec2 v_texCoord;

vec3 heat(float t) {
    vec3 cold = vec3(0.05, 0.0, 0.35);
    vec3 mid = vec3(0.9, 0.1, 0.25);
    vec3 hot = vec3(1.0, 0.95, 0.3);
    return t < 0.5 ? mix(cold, mid, t * 2.0) : mix(mid, hot, t * 2.0 - 1.0);
}

void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    float lum = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    float y = v_texCoord.y * iResolution.y;
    float band = 0.04 * sin(y * 0.15 + iGlobalTime + random);
    gl_FragColor = vec4(heat(clamp(lum + band, 0.0, 1.0)), 1.0);
}
