// Heat vision: the frame's brightness mapped onto a thermal ramp (cold blue,
// violet, red, orange, hot yellow-white), with a faint rolling band of sensor
// noise and a darker rim. Uniforms: iResolution (view size, pixels),
// iGlobalTime (seconds since the vision was switched on), random (0..9).
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 iResolution;
uniform float iGlobalTime;
uniform float random;
varying vec4 v_color;
varying vec2 v_texCoord;

vec3 thermal(float t) {
    vec3 cold = vec3(0.05, 0.0, 0.35);
    vec3 cool = vec3(0.45, 0.0, 0.65);
    vec3 warm = vec3(0.95, 0.1, 0.1);
    vec3 hot = vec3(1.0, 0.65, 0.0);
    vec3 white = vec3(1.0, 1.0, 0.75);
    if (t < 0.25) return mix(cold, cool, t * 4.0);
    if (t < 0.5) return mix(cool, warm, (t - 0.25) * 4.0);
    if (t < 0.75) return mix(warm, hot, (t - 0.5) * 4.0);
    return mix(hot, white, (t - 0.75) * 4.0);
}

float noise(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233)) + random) * 43758.5453);
}

void main() {
    vec2 uv = v_texCoord;
    vec2 pixel = uv * iResolution;
    // A band of interference rolling up the view every few seconds.
    float band = smoothstep(0.0, 0.02, abs(fract(uv.y * 0.5 - iGlobalTime * 0.15) - 0.5));
    uv.x += (1.0 - band) * 0.004 * sin(pixel.y * 0.5 + iGlobalTime * 20.0);
    vec4 c = texture2D(u_texture, uv);
    float heat = dot(c.rgb, vec3(0.35, 0.45, 0.2));
    // Saturated, bright things (the hero, blasts, blood) read hotter than the scenery.
    float chroma = max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b));
    heat = pow(clamp(heat * 0.85 + chroma * 0.6, 0.0, 1.0), 0.6);
    vec3 colour = thermal(heat);
    colour += (noise(floor(pixel / 2.0) + floor(iGlobalTime * 24.0)) - 0.5) * 0.08;
    vec2 centred = v_texCoord - 0.5;
    colour *= 1.0 - dot(centred, centred) * 0.9;
    gl_FragColor = vec4(colour, 1.0) * v_color;
}
