// Visor view: a cool tint, scan lines every 3 units and a darkened rim.
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 iResolution;   // visible size, design units
uniform float iGlobalTime;  // whole seconds when the shader was set
uniform float random;       // 0..9, drawn when the shader was set
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    vec3 tinted = vec3(c.r * 0.7, c.g * 0.9, min(1.0, c.b * 1.1 + 0.08));
    float scan = 0.88 + 0.12 * step(1.5, mod(v_texCoord.y * iResolution.y + random, 3.0));
    vec2 d = v_texCoord - vec2(0.5);
    float rim = 1.0 - 0.6 * dot(d, d) * (1.0 + 0.02 * mod(iGlobalTime, 2.0));
    gl_FragColor = vec4(tinted * scan * rim, 1.0);
}
