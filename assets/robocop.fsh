// The visor: a cold steel-blue, contrasted view with scan lines, a slow
// refresh line and a thin targeting frame. Uniforms: iResolution (view size,
// pixels), iGlobalTime (seconds since the visor came on), random (0..9).
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 iResolution;
uniform float iGlobalTime;
uniform float random;
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec2 uv = v_texCoord;
    vec2 pixel = uv * iResolution;
    vec4 c = texture2D(u_texture, uv);
    float grey = dot(c.rgb, vec3(0.3, 0.59, 0.11));
    grey = clamp((grey - 0.5) * 1.35 + 0.5, 0.0, 1.0);
    vec3 colour = mix(vec3(0.02, 0.07, 0.12), vec3(0.75, 0.92, 1.0), grey);
    // Keep a little of the real colour so that red stays red.
    colour = mix(colour, c.rgb, 0.18);
    // Scan lines every three pixels, and a brighter refresh line sweeping down.
    colour *= 0.82 + 0.18 * step(1.0, mod(pixel.y, 3.0));
    float sweep = fract(1.0 - iGlobalTime * 0.25 + random * 0.1);
    colour += vec3(0.05, 0.12, 0.15) * smoothstep(0.03, 0.0, abs(uv.y - sweep));
    // The frame: corner brackets and a centre cross, in visor green.
    vec2 edge = min(pixel, iResolution - pixel);
    float corner = step(edge.x, 40.0) * step(edge.y, 40.0) *
                   (step(edge.x, 3.0) + step(edge.y, 3.0));
    vec2 fromCentre = abs(pixel - iResolution * 0.5);
    float aim = step(fromCentre.x, 1.0) * step(fromCentre.y, 14.0) + step(fromCentre.y, 1.0) * step(fromCentre.x, 14.0);
    colour = mix(colour, vec3(0.4, 1.0, 0.6), clamp(corner + aim, 0.0, 1.0) * 0.8);
    vec2 centred = v_texCoord - 0.5;
    colour *= 1.0 - dot(centred, centred) * 0.6;
    gl_FragColor = vec4(colour, 1.0) * v_color;
}
